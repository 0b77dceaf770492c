// The Crystals section against gatecalc-cli --survey: the marks and the
// table for the same inputs, a crystal chosen by mouse and by keyboard, the
// chart following the inputs and the runs, axe, the narrow layout and
// screenshots.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  calculate, cliSurvey, colourSchemes, launch, locationOf, openPage, pageUrl, resultFields, screenshotFolder, setInputs,
  surveyed,
} from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The page's inputs as gatecalc-cli options, with the fields setInputs leaves
// at their start values.
const startInputs = {
  project: 0, xtal: '10', if: '10', expected: '1000000', observed: '1000000', 'expected-uhf': '1000000',
  'observed-uhf': '1000000',
};
const cliArgs = (inputs) => Object.entries({ ...startInputs, ...inputs })
  .flatMap(([option, value]) => [`--${option}`, String(value)]);

const problemOf = (crystal) => crystal.failure ?? crystal.refusal;
const allFound = (crystal) => problemOf(crystal) === null && crystal.passes.length > 0
  && crystal.passes.every((p) => p.found);
const counterOrder = ['T1', 'T2', 'T3', 'T4', 'Z'];
const byMHzText = (a, b) => (a.mhz < b.mhz ? -1 : a.mhz > b.mhz ? 1 : 0);

function lane(crystal) {
  if (!allFound(crystal)) return 'none';
  const worst = Math.max(...crystal.passes.map((p) => Math.abs(p.gate_error_ppm)));
  return worst === 0 ? 'exact' : worst < 1 ? 'under1' : worst < 10 ? 'under10' : 'more';
}

// What the chart and the table show, read from the page.
async function drawn(page) {
  const marks = await page.$$eval('#crystalChart .mark', (all) => all.map((m) => ({
    mhz: m.dataset.mhz,
    found: m.dataset.found,
    lane: ['exact', 'under1', 'under10', 'more', 'none'].find((name) => m.classList.contains(name)),
    label: m.getAttribute('aria-label'),
  })));
  const rows = await page.$$eval('#crystalTable tbody tr', (all) => all.map((row) => ({
    mhz: row.querySelector('th').firstChild.textContent,
    cells: [...row.querySelectorAll('td')].map((cell) => cell.querySelector('data')?.value ?? cell.textContent),
  })));
  const typedLine = await page.$$eval('#crystalChart .typedLine line', (lines) => lines.length);
  return { marks, rows, typedLine };
}

// The same, expected from the command line's survey: a mark for each crystal
// on the axis, a row for each crystal, a pass's counters and error in two
// cells and the crystal's failure in one cell over the passes it lacks.
function expected(survey) {
  const kinds = [...new Set(survey.crystals.flatMap((c) => c.passes.map((p) => p.kind)))];
  const onAxis = survey.crystals.filter((c) => c.xtal_mhz >= 0.5 && c.xtal_mhz <= 20);
  const cells = (c) => {
    if (c.passes.length === 0) return [problemOf(c)];
    const present = kinds.filter((kind) => c.passes.some((p) => p.kind === kind));
    const shown = c.passes.flatMap((pass) => {
      const counters = pass.counters
        ? counterOrder.filter((n) => n in pass.counters).map((n) => pass.counters[n]).join(' ') : 'none';
      return [counters, pass.gate_error_ppm === null ? '\u2013' : String(pass.gate_error_ppm)];
    });
    return present.length < kinds.length ? [...shown, problemOf(c)] : shown;
  };
  return {
    marks: onAxis.map((c) => ({ mhz: c.mhz, found: String(allFound(c)), lane: lane(c) }))
      .sort(byMHzText),
    rows: survey.crystals.map((c) => ({ mhz: c.mhz, cells: cells(c) })),
    typedLine: onAxis.some((c) => c.typed) ? 1 : 0,
  };
}

async function assertSurveyShown(page, inputs) {
  const { status, report } = cliSurvey(cliArgs(inputs));
  assert.equal(status, 0, JSON.stringify(inputs));
  const shown = await drawn(page);
  const want = expected(report);
  const marks = shown.marks.map(({ label, ...mark }) => mark).sort(byMHzText);
  assert.deepEqual(marks, want.marks, JSON.stringify(inputs));
  assert.deepEqual(shown.rows, want.rows, JSON.stringify(inputs));
  assert.equal(shown.typedLine, want.typedLine, JSON.stringify(inputs));
  // Each mark names its crystal, outcome and error.
  for (const mark of shown.marks) {
    const crystal = report.crystals.find((c) => c.mhz === mark.mhz);
    assert.ok(mark.label.startsWith(`${mark.mhz} MHz`), mark.label);
    if (problemOf(crystal) !== null) assert.ok(mark.label.endsWith(problemOf(crystal)), mark.label);
    else assert.match(mark.label, allFound(crystal) ? /: counters found, gate error .*ppm$/ : /: no counters for the .*ppm$/);
  }
  return report;
}

// A plain decimal text as an exact fraction.
function decimal(text) {
  const [whole, fraction = ''] = text.split('.');
  return { n: BigInt(whole + fraction || '0'), d: 10n ** BigInt(fraction.length) };
}

// The lane of a crystal worked out exactly from its text and the readings as
// typed: each pass's exact count cycles * crystal * expected / observed (1
// where observed is 0) against its target.
function exactLane(crystal, inputs) {
  if (!allFound(crystal)) return 'none';
  const texts = { ...startInputs, ...inputs };
  const mhz = decimal(crystal.mhz);
  let worst = 'exact';
  const order = ['exact', 'under1', 'under10', 'more'];
  for (const pass of crystal.passes) {
    const [expected, observed] = pass.kind === 'uhf' ? [texts['expected-uhf'], texts['observed-uhf']]
      : [texts.expected, texts.observed];
    const e = decimal(expected);
    const o = decimal(observed);
    // exact = n / d
    let n = BigInt(pass.cycles_per_mhz) * mhz.n;
    let d = mhz.d;
    if (o.n !== 0n) {
      n *= e.n * o.d;
      d *= o.n * e.d;
    }
    // |target - exact| / exact * 10^6 = |target * d - n| * 10^6 / n
    const off = BigInt(pass.target_cycles) * d - n;
    const scaled = (off < 0n ? -off : off) * 1000000n;
    const lane = off === 0n ? 'exact' : scaled < n ? 'under1' : scaled < 10n * n ? 'under10' : 'more';
    if (order.indexOf(lane) > order.indexOf(worst)) worst = lane;
  }
  return worst;
}

// Calculate on the page shows the counters the survey gives the typed crystal.
async function calculatesAsSurveyed(page, inputs) {
  await calculate(page);
  const typed = cliSurvey(cliArgs(inputs)).report.crystals.find((c) => c.typed);
  const { counters } = typed.passes[0];
  assert.ok(counters, `${typed.mhz} has counters`);
  const fields = await resultFields(page);
  for (const [name, value] of Object.entries(counters)) assert.equal(fields[name], String(value), name);
}

// The page opened, once the Crystals section has drawn its first survey.
async function openSurveyed(browser, ...options) {
  const opened = await openPage(browser, ...options);
  await opened.page.waitForFunction(() => document.getElementById('crystals').dataset.surveys === '1'
    && !document.getElementById('crystals').hasAttribute('data-pending'), { polling: 'mutation' });
  return opened;
}

// Puppeteer's own focus takes HTML elements only; the marks are SVG.
const focus = (page, selector) => page.$eval(selector, (element) => element.focus());

const noRunTraces = async (page) => ({
  messages: await page.evaluate(() => window.shownMessages.length),
  runs: await page.$eval('body', (b) => b.dataset.runs ?? '0'),
  files: await page.$$eval('#fileList li', (items) => items.length),
  results: Object.values(await resultFields(page)).join(''),
  boxOpen: await page.$eval('#msgBox', (d) => d.open),
});

describe('in English', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser?.close(); });

  test('the marks and the table show gatecalc-cli\'s survey for the same inputs', async () => {
    const { page, errors } = await openSurveyed(browser);
    // At rest: the start values.
    await assertSurveyShown(page, { xtal: '10', if: '10' });
    for (const inputs of [
      { project: 0, xtal: '4.194304' }, // a standard crystal typed
      { project: 1, xtal: '4.5', expected: '1000100', observed: '1000000' }, // calibrated, crystal of its own
      { project: 3, xtal: '7.3728', 'expected-uhf': '999000', 'observed-uhf': '1000000' }, // VHF and UHF passes
      { project: 10, xtal: '' }, // four loops, no crystal typed
      { project: 11, xtal: '16', predivider: '1000' }, // a large ratio: failures among the crystals
      { project: 11, xtal: '4', predivider: '85900' }, // a failure at every crystal
      { project: 3, xtal: '25', predivider: '1.5' }, // a crystal off the axis; a predivider that fails
    ]) {
      await surveyed(page, () => setInputs(page, inputs));
      await assertSurveyShown(page, inputs);
    }
    assert.deepEqual(await errors(), []);
    await page.close();
  });

  test('a gate of whole cycles stands in the exact lane; a pass without counters shows no error', async () => {
    const { page } = await openSurveyed(browser);
    for (const inputs of [
      { project: 0, xtal: '' }, // LED
      { project: 0, xtal: '', expected: '1000100' }, // calibrated
      { project: 4, xtal: '', expected: '1250000' }, // calibrated to whole gates
      { project: 1, xtal: '' }, // VHF and UHF
      { project: 2, xtal: '', predivider: '64', expected: '1000050', 'expected-uhf': '999000' },
      { project: 10, xtal: '' }, // LCD
      { project: 10, xtal: '', expected: '999990.5' },
    ]) {
      await surveyed(page, () => setInputs(page, inputs));
      const { report } = cliSurvey(cliArgs(inputs));
      const { marks, rows } = await drawn(page);
      const lanes = Object.fromEntries(marks.map((mark) => [mark.mhz, mark.lane]));
      for (const crystal of report.crystals) {
        assert.equal(lanes[crystal.mhz], exactLane(crystal, inputs), `${JSON.stringify(inputs)} ${crystal.mhz}`);
        const { cells } = rows.find((row) => row.mhz === crystal.mhz);
        crystal.passes.forEach((pass, i) => {
          if (!pass.found) assert.equal(cells[2 * i + 1], '\u2013', `${crystal.mhz} ${pass.kind}`);
        });
      }
    }
    // The crystals chosen because they divide exactly.
    await surveyed(page, () => setInputs(page, { project: 0, xtal: '' }));
    const { marks } = await drawn(page);
    for (const mhz of ['1.8432', '2.4576', '3.2768', '3.6864', '4.9152', '7.3728', '9.8304', '11.0592', '14.7456']) {
      assert.equal(marks.find((mark) => mark.mhz === mhz).lane, 'exact', mhz);
    }
    // The tooltip of a crystal whose UHF pass found no counters.
    await surveyed(page, () => setInputs(page, { project: 1, xtal: '' }));
    await focus(page, '#crystalChart .mark[data-mhz="12"]');
    const tip = await page.$eval('#crystalTip', (t) => [...t.children].map((line) => line.textContent));
    assert.match(tip[1], /^LED pass: T1=\d+ T2=\d+ T3=\d+ Z=\d, gate [\d.]+ s, 0 ppm$/);
    assert.match(tip[2], /^UHF pass: no counters, gate [\d.]+ s, \u2013 ppm$/);
    await page.close();
  });

  test('an error is written with three digits, whole from 999.5 ppm on', async () => {
    const { page } = await openSurveyed(browser);
    const texts = await page.evaluate(() => [999.4, 999.5, 999.7, -999.7, 1000, 12345.6, 2.737e-11, -0.5, 0, null]
      .map((ppm) => CrystalChart.ppmText(ppm)));
    assert.deepEqual(texts, ['+999', '+1000', '+1000', '\u22121000', '+1000', '+12346', '+2.74e-11', '\u22120.500',
      '0', '\u2013']);
    await page.close();
  });

  test('a link opens with the survey of the inputs it carries', async () => {
    const { page } = await openSurveyed(browser, `${pageUrl}#project=4&xtal=3.2768&if=10.7&expected=1000050`);
    await assertSurveyShown(page, { project: 4, xtal: '3.2768', if: '10.7', expected: '1000050' });
    await page.close();
  });

  test('inputs the run would refuse show its message instead of the chart', async () => {
    const { page } = await openSurveyed(browser);
    for (const inputs of [{ predivider: '' }, { xtal: '4.5', expected: '3000000' }, { xtal: '', observed: '100' }]) {
      await surveyed(page, () => setInputs(page, inputs));
      const { status, report } = cliSurvey(cliArgs(inputs));
      assert.equal(status, 1);
      assert.deepEqual(report.crystals, []);
      assert.equal(await page.$eval('#crystalsRefused', (p) => p.textContent), report.refusal);
      assert.equal(await page.$$eval('#crystalChart .mark, #crystalTable tbody tr', (all) => all.length), 0);
      assert.equal(await page.$eval('.crystalsBody', (body) => body.offsetHeight), 0);
    }
    assert.equal(await page.evaluate(() => window.shownMessages.length), 0);
    // And the section comes back with valid inputs.
    await surveyed(page, () => setInputs(page, { predivider: '1' }));
    assert.equal(await page.$eval('#crystalsRefused', (p) => p.textContent), '');
    await assertSurveyShown(page, {});
    await page.close();
  });

  test('a mark chosen by mouse or keyboard puts its crystal into the Xtal field and runs nothing', async () => {
    const { page } = await openSurveyed(browser);
    const before = await noRunTraces(page);
    // By mouse: hovering shows counters and error, clicking chooses.
    const mark = '#crystalChart .mark[data-mhz="4.194304"]';
    await page.hover(mark);
    const tip = await page.$eval('#crystalTip', (t) => (t.hidden ? null : t.textContent));
    const survey = cliSurvey(cliArgs({ xtal: '10' })).report;
    const crystal = survey.crystals.find((c) => c.mhz === '4.194304');
    const [pass] = crystal.passes;
    assert.ok(tip.startsWith('4.194304 MHz'), tip);
    assert.ok(tip.includes(`T1=${pass.counters.T1} T2=${pass.counters.T2} T3=${pass.counters.T3} Z=${pass.counters.Z}`), tip);
    assert.match(tip, /\+3\.81 ppm/);
    await surveyed(page, () => page.click(mark));
    assert.equal(await page.$eval('#edtXtal', (f) => f.value), '4.194304');
    assert.match(await locationOf(page), /xtal=4\.194304/);
    assert.deepEqual(await noRunTraces(page), before);
    // The typed crystal's line now stands at the chosen crystal.
    const typed = cliSurvey(cliArgs({ xtal: '4.194304' })).report;
    assert.equal(typed.crystals.filter((c) => c.typed).map((c) => c.mhz).join(), '4.194304');
    await assertSurveyShown(page, { xtal: '4.194304' });

    // By keyboard: Tab reaches the marks; Enter and Space choose, and the
    // focus stays on the chosen mark.
    await page.focus('#edtXtal');
    let focused = null;
    for (let i = 0; i < 60 && !focused; ++i) {
      await page.keyboard.press('Tab');
      focused = await page.evaluate(() => document.activeElement.closest('#crystalChart .mark')?.dataset.mhz ?? null);
    }
    assert.ok(focused, 'no mark reached with Tab');
    assert.equal(await page.$eval('#crystalTip', (t) => t.hidden), false);
    for (const key of ['Enter', 'Space']) {
      const target = key === 'Enter' ? '8' : '12';
      await focus(page, `#crystalChart .mark[data-mhz="${target}"]`);
      const scrolled = await page.evaluate(() => window.scrollY);
      await surveyed(page, () => page.keyboard.press(key));
      assert.equal(await page.$eval('#edtXtal', (f) => f.value), target);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.mhz), target);
      assert.equal(await page.evaluate(() => window.scrollY), scrolled, `${key} scrolled the page`);
    }
    assert.deepEqual(await noRunTraces(page), before);
    // A Calculate after choosing gives the counters the survey showed.
    await calculatesAsSurveyed(page, { xtal: '12' });
    await page.close();
  });

  test('the chart follows the project, the calibration and each run', async () => {
    const { page } = await openSurveyed(browser);
    const foundAt = async () => (await drawn(page)).marks.map((m) => `${m.mhz}:${m.found}:${m.lane}`).join();
    const first = await foundAt();
    await surveyed(page, () => page.select('#cmbSelect', '2'));
    assert.notEqual(await foundAt(), first);
    await assertSurveyShown(page, { project: 2, predivider: '64' });
    // Typing a calibration reading, key by key.
    await surveyed(page, async () => {
      await page.focus('#edtExpected');
      await page.keyboard.press('End');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await page.keyboard.type('50');
    });
    await assertSurveyShown(page, { project: 2, predivider: '64', expected: '1000050' });
    // A run surveys again when it ends, without a click on the section.
    const surveys = await page.$eval('#crystals', (s) => Number(s.dataset.surveys));
    await calculate(page);
    await page.waitForFunction((count) => Number(document.getElementById('crystals').dataset.surveys) > count
      && !document.getElementById('crystals').hasAttribute('data-pending'), { polling: 'mutation' }, surveys);
    await page.close();
  });

  test('no axe violations at rest and with a mark focused, wide and narrow, light and dark', async (t) => {
    for (const [width, height] of [[1280, 800], [390, 844]]) {
      for (const scheme of colourSchemes(t)) {
        const { page } = await openSurveyed(browser, pageUrl, { width, height });
        if (scheme !== 'light') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.evaluate(axeSource);
        const violations = () => page.evaluate(async () => (await window.axe.run(document)).violations
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        assert.deepEqual(await violations(), [], `${width} ${scheme} at rest`);
        await focus(page, '#crystalChart .mark[data-found="false"]');
        assert.equal(await page.$eval('#crystalTip', (t) => t.hidden), false);
        assert.deepEqual(await violations(), [], `${width} ${scheme} mark focused`);
        await page.close();
      }
    }
  });

  test('at 320 CSS pixels nothing is cut off and the project\'s whole caption stands under the selector', async () => {
    const { page } = await openSurveyed(browser, pageUrl, { width: 320, height: 700 });
    await surveyed(page, () => setInputs(page, { project: 3, xtal: '7.3728' }));
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 320);
    const outside = await page.$$eval('#crystals *', (all) => all.filter((e) => {
      const r = e.getBoundingClientRect();
      return r.width > 0 && (r.left < 0 || r.right > 320);
    }).map((e) => e.id || e.tagName));
    assert.deepEqual(outside, []);
    // The tooltip of the rightmost mark stays on the screen.
    await focus(page, '#crystalChart .mark[data-mhz="20"]');
    const tip = await page.$eval('#crystalTip', (t) => t.getBoundingClientRect().toJSON());
    assert.ok(tip.left >= 0 && tip.right <= 320, JSON.stringify(tip));
    // The caption, wrapped, below the selector.
    const caption = await page.$eval('#cmbCaption', (p) => ({ text: p.textContent, ...p.getBoundingClientRect().toJSON() }));
    const selector = await page.$eval('#cmbSelect', (s) => ({ text: s.selectedOptions[0].textContent,
      ...s.getBoundingClientRect().toJSON() }));
    assert.equal(caption.text, selector.text);
    assert.ok(caption.top >= selector.bottom && caption.right <= 320 && caption.height > 20, JSON.stringify(caption));
    await page.close();
    // On a wide screen the selector shows the caption itself.
    const { page: wide } = await openSurveyed(browser);
    assert.equal(await wide.$eval('#cmbCaption', (p) => getComputedStyle(p).display), 'none');
    await wide.close();
  });

  test('screenshots at rest and with a mark focused, wide and narrow, light and dark', async (t) => {
    const folder = screenshotFolder();
    for (const [width, height] of [[1280, 800], [390, 844]]) {
      for (const scheme of colourSchemes(t)) {
        const { page } = await openSurveyed(browser, pageUrl, { width, height });
        if (scheme !== 'light') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await surveyed(page, () => setInputs(page, { project: 3, xtal: '7.3728' }));
        await page.$eval('#crystals', (section) => section.scrollIntoView());
        await page.screenshot({ path: join(folder, `crystals-${width}x${height}-${scheme}.png`) });
        await focus(page, '#crystalChart .mark[data-mhz="4.194304"]');
        await page.$eval('#crystals', (section) => section.scrollIntoView());
        await page.screenshot({ path: join(folder, `crystals-${width}x${height}-${scheme}-mark-focused.png`) });
        await page.screenshot({ path: join(folder, `crystals-${width}x${height}-${scheme}-full.png`), fullPage: true });
        await page.close();
      }
    }
  });
});

describe('in German', () => {
  let browser;
  before(async () => { browser = await launch({ lang: 'de-DE' }); });
  after(async () => { await browser?.close(); });

  test('a chosen crystal is written with the point the crystal field reads, and calculates', async () => {
    const { page } = await openSurveyed(browser);
    assert.match(await page.evaluate(() => navigator.language), /^de/);
    await focus(page, '#crystalChart .mark[data-mhz="3.579545"]');
    await surveyed(page, () => page.keyboard.press('Enter'));
    assert.equal(await page.$eval('#edtXtal', (f) => f.value), '3.579545');
    await calculatesAsSurveyed(page, { xtal: '3.579545' });
    await page.close();
  });
});
