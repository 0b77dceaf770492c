// The page as a window: opened from disk with no network, its controls,
// texts and start values, the link in the fragment, the keyboard, the
// decimal symbol of the browser's language and the narrow layout.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  calculate, calculatesAsCli, cliProjectList, cliRefusal, colourSchemes, inputIds, lacks, launch, locationOf, openPage,
  pagePath, pageUrl, pageWithoutCorePath, resultFields, scratchDir, screenshotFolder, setInputs, surveyed,
} from './support.mjs';

const caption = 'Molvarit Calculator for LED and LCD Projects';
const fieldValue = (page, id) => page.$eval(`#${id}`, (field) => field.value);

describe('in English', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser?.close(); });

  test('opened from disk, the page asks for nothing but file:, data: and blob: URLs', async () => {
    const { page, requests, errors } = await openPage(browser);
    await setInputs(page, { project: 1, xtal: '4' });
    await calculate(page);
    assert.ok((await requests()).length > 0);
    assert.deepEqual((await requests()).filter((url) => !/^(file|data|blob):/.test(url)), []);
    assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
    assert.deepEqual(await errors(), []);
    // And its policy forbids what it does not ask for.
    const outcome = await page.evaluate(() => fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'refused'));
    assert.equal(outcome, 'refused');
    assert.match((await page.evaluate(() => window.policyViolations)).join(), /connect-src/);
    await page.close();
  });

  test('one self-contained file under 1 MB', () => {
    const html = readFileSync(pagePath, 'utf8');
    assert.ok(html.length < 1024 * 1024, `${html.length} bytes`);
    assert.doesNotMatch(html, /<(script|link|img|iframe)[^>]*\s(src|href)=/i);
    assert.match(html, /<meta http-equiv="Content-Security-Policy" content="default-src 'none';/);
  });

  test('Calculate stays disabled until the core has loaded', async () => {
    assert.match(readFileSync(pagePath, 'utf8'), /<button id="btnCalculate" [^>]*disabled>/);
    const { page } = await openPage(browser, pathToFileURL(pageWithoutCorePath).href);
    assert.equal(await page.$eval('#btnCalculate', (b) => b.disabled), true);
    await page.close();
  });

  test('the captions come from the core, twelve in index order, and the start values are the window\'s', async () => {
    const { page } = await openPage(browser);
    const options = await page.$$eval('#cmbSelect option', (all) => all.map((o) => [o.value, o.textContent]));
    assert.deepEqual(options, cliProjectList().map((text, row) => [String(row), text]));
    assert.equal(options.length, 12);
    assert.equal(await page.title(), caption);
    assert.equal(await page.$eval('h1', (h) => h.textContent), caption);
    assert.equal(await page.$eval('#cmbSelect', (s) => s.selectedIndex), 0);
    const starts = { edtXtal: '10', edtIF: '10', edtObserved: '1000000', edtExpected: '1000000',
      edtObservedU: '1000000', edtExpectedU: '1000000', lbledtDivide: '1' };
    for (const [id, value] of Object.entries(starts)) assert.equal(await fieldValue(page, id), value, id);
    assert.deepEqual(await resultFields(page), { T1: '', T2: '', T3: '', T4: '', Z: '' });
    assert.equal(await page.$('#btnClose'), null);
    // Every field has its visible label.
    for (const id of [...Object.values(inputIds), 'ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ', 'cmbSelect']) {
      const label = await page.$eval(`#${id}`, (field) => [...field.labels].map((l) => l.textContent).join());
      assert.notEqual(label, '', id);
    }
    await page.close();
  });

  test('choosing a project puts its predivider text into the field', async () => {
    const { page } = await openPage(browser);
    for (const [row, text] of [[3, '128'], [9, '1'], [1, '256'], [2, '64'], [11, '1']]) {
      await page.select('#cmbSelect', String(row));
      assert.equal(await fieldValue(page, 'lbledtDivide'), text, `row ${row}`);
    }
    await page.close();
  });

  test('a message shows its line feeds and the run goes on after OK, Enter or Esc', async () => {
    const { page } = await openPage(browser);
    await setInputs(page, { project: 2, xtal: '4' });
    const shown = await calculate(page, { close: 'Enter' });
    assert.deepEqual(shown.map((m) => m.text.split('\n')[0]), [
      'Calculation for HF was completed, include files were created...',
      'Calculation for UHF was completed, include files are created...']);
    assert.equal(shown[0].text.split('\n')[1], '            Now it will start UHF calculation.');
    const escaped = await calculate(page, { close: 'Escape' });
    assert.deepEqual(escaped, shown);
    // The box keeps the text's line feeds and blanks on screen.
    await page.click('#btnCalculate');
    await page.waitForSelector('#msgBox[open]');
    assert.equal(await page.$eval('#msgText', (p) => getComputedStyle(p).whiteSpace), 'pre-wrap');
    assert.ok(await page.$eval('#msgText', (p) => p.getClientRects().length >= 1 && p.offsetHeight > 20));
    assert.equal(await page.$eval('#msgBox', (d) => d.hasAttribute('data-kind')), false);
    assert.equal(await page.$eval('#msgIcon', (i) => getComputedStyle(i).display), 'none');
    assert.equal(await page.$eval('body', (b) => getComputedStyle(b).cursor), 'wait');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.shownMessages.length === 6);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.runs === '3');
    assert.equal(await page.$eval('body', (b) => b.hasAttribute('data-busy')), false);
    await page.close();
  });

  test('a failure is shown with a stop sign, after the cursor is back', async () => {
    const { page } = await openPage(browser);
    await setInputs(page, { predivider: '1.5' });
    await page.click('#btnCalculate');
    await page.waitForSelector('#msgBox[open][data-kind="failure"]');
    assert.equal(await page.$eval('#msgText', (p) => p.textContent), "'1.5' is not a valid integer value.");
    assert.equal(await page.$eval('#msgIcon', (i) => getComputedStyle(i).display), 'block');
    assert.equal(await page.$eval('body', (b) => b.hasAttribute('data-busy')), false);
    await page.click('#msgOk');
    await page.waitForFunction(() => document.body.dataset.runs === '1');
    // With "." as the decimal symbol a comma fails the predivider check.
    await setInputs(page, { predivider: '1,5' });
    assert.deepEqual(await calculate(page), [{ text: 'Predivision factor must be valid number!', failure: false, busy: true }]);
    await page.close();
  });

  test('an error the run did not expect is shown in the failure box, and the page works on', async () => {
    const { page } = await openPage(browser);
    await setInputs(page, { xtal: '4' });
    // The language service breaks inside the run, as an engine's quirk would.
    await page.evaluate(() => {
      window.workingNumberFormat = Intl.NumberFormat;
      Intl.NumberFormat = function broken() { throw new TypeError('no number formats today'); };
    });
    await page.click('#btnCalculate');
    await page.waitForSelector('#msgBox[open][data-kind="failure"]');
    assert.equal(await page.$eval('#msgText', (p) => p.textContent),
      'The calculation stopped: TypeError: no number formats today.');
    assert.equal(await page.$eval('body', (b) => b.hasAttribute('data-busy')), false);
    await page.evaluate(() => { Intl.NumberFormat = window.workingNumberFormat; });
    await page.click('#msgOk');
    await page.waitForFunction(() => document.body.dataset.runs === '1');
    assert.equal(await page.$eval('#btnCalculate', (b) => b.disabled), false);
    assert.deepEqual(await calculate(page), [{ text: 'Calculation was completed, include files were created...\n'
      + '            Now you can start compilation.', failure: false, busy: true }]);
    assert.deepEqual(await resultFields(page), { T1: '41', T2: '182', T3: '29', T4: '', Z: '1' });
    await page.close();
  });

  test('the link in the fragment carries the project and the field texts', async () => {
    const url = `${pageUrl}#project=3&xtal=7.3728&if=10.7&expected=1000100&observed_uhf=999`;
    const { page } = await openPage(browser, url);
    assert.equal(await page.$eval('#cmbSelect', (s) => s.value), '3');
    assert.equal(await fieldValue(page, 'edtXtal'), '7.3728');
    assert.equal(await fieldValue(page, 'edtIF'), '10.7');
    assert.equal(await fieldValue(page, 'edtExpected'), '1000100');
    assert.equal(await fieldValue(page, 'edtObservedU'), '999');
    assert.equal(await fieldValue(page, 'edtObserved'), '1000000');
    assert.equal(await fieldValue(page, 'lbledtDivide'), '128');
    // What is typed goes into the fragment, and the link opens with it.
    await page.$eval('#edtXtal', (f) => { f.value = ''; });
    await page.type('#edtXtal', '4 & 5=#%');
    await page.select('#cmbSelect', '10');
    const link = await locationOf(page);
    assert.equal(link, `${pageUrl}#project=10&xtal=4+%26+5%3D%23%25&if=10.7&expected=1000100&observed=1000000`
      + '&expected_uhf=1000000&observed_uhf=999&predivider=1');
    // Cycles per MHz without a formula of one's own leave the link as it is.
    await page.$eval('#edtCyclesPerMHz', (f) => { f.value = ''; });
    await page.type('#edtCyclesPerMHz', '30000');
    assert.equal(await locationOf(page), link);
    const { page: opened } = await openPage(browser, link);
    assert.equal(await fieldValue(opened, 'edtXtal'), '4 & 5=#%');
    assert.equal(await opened.$eval('#cmbSelect', (s) => s.value), '10');
    assert.equal(await fieldValue(opened, 'lbledtDivide'), '1');
    await opened.close();
    await page.close();
  });

  test('a link carries a formula of one\'s own, and Calculate searches it', async () => {
    const folder = scratchDir('linked-formula');
    const formulaFields = (page) => Promise.all(['edtFormula', 'edtCyclesPerMHz'].map((id) => fieldValue(page, id)));
    const opened = await openPage(browser,
      `${pageUrl}#xtal=4&if=10.7&formula=led%3A60%2C7%2C36%2C6%2C12%2F3%2C4%2C3&cycles_per_mhz=30000`);
    const { page } = opened;
    try {
      assert.deepEqual(await formulaFields(page), ['led:60,7,36,6,12/3,4,3', '30000']);
      await calculatesAsCli(page, ['--formula', 'led:60,7,36,6,12/3,4,3', '--cycles-per-mhz', '30000', '--xtal', '4',
        '--if', '10.7'], folder);

      // A link without one empties the formula, and the project's formula counts again.
      await surveyed(page, () => page.evaluate(() => { location.hash = '#project=1&xtal=4'; }));
      assert.deepEqual(await formulaFields(page), ['', '25000']);
      await calculatesAsCli(page, ['--project', '1', '--xtal', '4'], folder);

      // One the core refuses is refused as the typed one is, in gatecalc-cli's words.
      await surveyed(page, () => page.evaluate(() => { location.hash = '#xtal=4&formula=led%3A60%2C7%2C36'; }));
      const refusal = cliRefusal(['--formula', 'led:60,7,36', '--cycles-per-mhz', '25000', '--xtal', '4']);
      const text = refusal.stderr.split('\n')[0].replace(/^gatecalc-cli: /, '');
      assert.equal(await page.$eval('#formulaProblem', (p) => p.textContent), text);
      assert.equal(await page.$eval('#crystalsRefused', (p) => p.textContent), text);
      assert.deepEqual(await calculate(page), [{ text, failure: true, busy: false }]);

      // What is typed goes into the link, and the link opens with it.
      await opened.reopen(pageUrl);
      await page.type('#edtFormula', 'lcd:5,4,7/9,10');
      await page.$eval('#edtCyclesPerMHz', (f) => { f.value = ''; });
      await page.type('#edtCyclesPerMHz', '40000');
      const link = await locationOf(page);
      assert.equal(link, `${pageUrl}#project=0&xtal=10&if=10&expected=1000000&observed=1000000&expected_uhf=1000000`
        + '&observed_uhf=1000000&predivider=1&formula=lcd%3A5%2C4%2C7%2F9%2C10&cycles_per_mhz=40000');
      await opened.reopen(link);
      assert.deepEqual(await formulaFields(page), ['lcd:5,4,7/9,10', '40000']);
      await calculatesAsCli(page, ['--formula', 'lcd:5,4,7/9,10', '--cycles-per-mhz', '40000'], folder);
      assert.equal(await locationOf(page), link);
      // An emptied formula takes both keys out of the link again.
      await page.$eval('#edtFormula', (f) => {
        f.value = '';
        f.dispatchEvent(new Event('input'));
      });
      assert.equal(await locationOf(page), `${pageUrl}#project=0&xtal=10&if=10&expected=1000000&observed=1000000`
        + '&expected_uhf=1000000&observed_uhf=1000000&predivider=1');
    } finally {
      await page.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('a malformed fragment is ignored', async () => {
    let opened = null;
    for (const fragment of ['#project=12', '#xtal=%E0%A4%A', '#project=1&project=2', '#colour=red', '#xtal',
      '#project=01', '#project=-1&xtal=4', '#%', '#xtal=4&formula=lcd%3A5%2', '#formula=lcd&xtal=4&formula=lcd',
      '#cycles_per_mhz=1&xtal=4&cycles_per_mhz=1']) {
      if (opened) await opened.reopen(pageUrl + fragment);
      else opened = await openPage(browser, pageUrl + fragment);
      const { page, errors } = opened;
      assert.equal(await page.$eval('#cmbSelect', (s) => s.selectedIndex), 0, fragment);
      assert.equal(await fieldValue(page, 'edtXtal'), '10', fragment);
      assert.equal(await fieldValue(page, 'edtFormula'), '', fragment);
      assert.equal(await fieldValue(page, 'edtCyclesPerMHz'), '25000', fragment);
      assert.equal(await page.$eval('#msgBox', (d) => d.open), false, fragment);
      assert.deepEqual(await errors(), [], fragment);
    }
    await opened.page.close();
  });

  test('every control is reached with Tab', async () => {
    const { page } = await openPage(browser);
    const reached = [];
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['cmbSelect', ...Object.values(inputIds), 'ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ',
      'btnCalculate']) {
      assert.ok(reached.includes(id), `${id} not reached: ${reached}`);
    }
    await page.close();
  });

  test('the access key C calculates', { skip: lacks.rawKeys }, async () => {
    const { page } = await openPage(browser);
    await page.focus('#edtXtal');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('4');
    const shown = await calculate(page, {
      // Alt+C as the keyboard sends it, with its character (puppeteer's
      // keyboard drops the character of a key pressed with Alt).
      press: async () => {
        const cdp = await page.createCDPSession();
        const key = { modifiers: 1, key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67 };
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'c', unmodifiedText: 'c', ...key });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
        await cdp.detach();
      },
      close: 'Enter',
    });
    assert.deepEqual(shown.map((m) => m.text.split('\n')[0]), ['Calculation was completed, include files were created...']);
    assert.deepEqual(await resultFields(page), { T1: '41', T2: '182', T3: '29', T4: '', Z: '1' });
    await page.close();
  });

  test('below 480 CSS pixels the controls stack in one column, nothing cut off at 320', async () => {
    for (const width of [320, 390]) {
      const { page } = await openPage(browser, pageUrl, { width, height: 700 });
      const boxes = await page.$$eval('.panel input, .panel select, .panel button', (all) => all.map((e) => {
        const r = e.getBoundingClientRect();
        return { id: e.id, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
      }));
      const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(pageWidth <= width, `page ${pageWidth} wide at ${width}`);
      for (let i = 0; i < boxes.length; ++i) {
        const box = boxes[i];
        assert.ok(box.left >= 0 && box.right <= width, `${box.id} at ${box.left}..${box.right}`);
        assert.equal(box.left, boxes[0].left, `${box.id} not in the column`);
        if (i > 0) assert.ok(box.top >= boxes[i - 1].bottom, `${box.id} beside ${boxes[i - 1].id}`);
      }
      await page.close();
    }
  });

  test('on a wide screen the controls keep the window\'s arrangement', async () => {
    const { page } = await openPage(browser, pageUrl, { width: 1280, height: 800 });
    const places = await page.$eval('#Panel1', (panel) => {
      const box = panel.getBoundingClientRect();
      const origin = { left: box.left + panel.clientLeft, top: box.top + panel.clientTop };
      const scale = parseFloat(getComputedStyle(panel).getPropertyValue('--u'));
      return Object.fromEntries(['cmbSelect', 'edtXtal', 'edtIF', 'edtObservedU', 'lbledtDivide', 'ledtT1', 'ledtZ',
        'btnCalculate'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [id, [Math.round((r.left - origin.left) / scale), Math.round((r.top - origin.top) / scale)]];
      }));
    });
    assert.deepEqual(places, { cmbSelect: [8, 24], edtXtal: [128, 72], edtIF: [232, 72], edtObservedU: [128, 168],
      lbledtDivide: [232, 200], ledtT1: [48, 264], ledtZ: [336, 264], btnCalculate: [120, 296] });
    await page.close();
  });

  test('screenshots with a message open, wide and narrow, light and dark', async (t) => {
    const folder = screenshotFolder();
    for (const [width, height] of [[1280, 800], [390, 844]]) {
      for (const scheme of colourSchemes(t)) {
        const { page } = await openPage(browser, pageUrl, { width, height });
        if (scheme !== 'light') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await setInputs(page, { project: 1, xtal: '4', if: '10.7' });
        await page.click('#btnCalculate');
        await page.waitForSelector('#msgBox[open]');
        await page.screenshot({ path: join(folder, `page-${width}x${height}-${scheme}.png`) });
        // And once the run has ended: how the counters add up, and the files.
        await page.click('#msgOk');
        await page.waitForFunction(() => window.shownMessages.length === 2);
        await page.click('#msgOk');
        await page.waitForFunction(() => document.body.dataset.runs === '1');
        await page.screenshot({ path: join(folder, `page-${width}x${height}-${scheme}-after-run.png`), fullPage: true });
        await page.close();
      }
    }
  });
});

describe('in German', () => {
  let browser;
  before(async () => { browser = await launch({ lang: 'de-DE' }); });
  after(async () => { await browser?.close(); });

  test('the predivider check takes the comma of the browser\'s language', async () => {
    const { page } = await openPage(browser);
    assert.match(await page.evaluate(() => navigator.language), /^de/);
    await setInputs(page, { predivider: '1,5' });
    assert.deepEqual(await calculate(page), [{ text: "'1,5' is not a valid integer value.", failure: true, busy: false }]);
    await setInputs(page, { predivider: '1.5' });
    assert.deepEqual(await calculate(page), [{ text: 'Predivision factor must be valid number!', failure: false, busy: true }]);
    // Crystal and IF are read with "." whatever the language.
    await setInputs(page, { xtal: '4.00002' });
    await calculate(page);
    assert.deepEqual(await resultFields(page), { T1: '41', T2: '182', T3: '29', T4: '', Z: '2' });
    await page.close();
  });
});

// WebKit reports the language of a system in the C locale as "C", which Intl
// refuses; Chromium and Firefox are told it.
describe('in the language C', () => {
  let browser;
  before(async () => { browser = await launch({ lang: 'C' }); });
  after(async () => { await browser?.close(); });

  test('the decimal symbol is "." and every run works', async () => {
    const { page, errors } = await openPage(browser);
    assert.equal(await page.evaluate(() => navigator.language), 'C');
    await setInputs(page, { predivider: '1.5' });
    assert.deepEqual(await calculate(page), [{ text: "'1.5' is not a valid integer value.", failure: true, busy: false }]);
    await setInputs(page, { predivider: '1,5' });
    assert.deepEqual(await calculate(page), [{ text: 'Predivision factor must be valid number!', failure: false, busy: true }]);
    await setInputs(page, { xtal: '4.00002' });
    assert.equal((await calculate(page)).length, 1);
    assert.deepEqual(await resultFields(page), { T1: '41', T2: '182', T3: '29', T4: '', Z: '2' });
    assert.deepEqual(await errors(), []);
    await page.close();
  });
});
