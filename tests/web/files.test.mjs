// "Include files" run by run: each file under the run that wrote it last
// (project, crystal as typed, time in the browser's language), an earlier
// run marked in words, "Download all" with the latest run's set; the folder
// line; and the page's start, until the core is ready or when it cannot
// start.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import {
  calculate, lacks, launch, linkedFiles, openPage, pagePath, resultFields, scratchDir, setInputs, surveyed,
} from './support.mjs';

// The browsers show every time in UTC, and the page's clock says what the
// test sets in window.pageNow.
process.env.TZ = 'UTC';
async function pinClock(page) {
  await page.evaluate(() => {
    const SystemDate = Date;
    window.Date = class PinnedDate extends SystemDate {
      constructor(...args) {
        if (args.length === 0) super(window.pageNow);
        else super(...args);
      }
    };
  });
}
const setClock = (page, iso) => page.evaluate((ms) => { window.pageNow = ms; }, Date.parse(iso));

// The list as a user reads it: each run's label, in words, and its files.
function listed(page) {
  return page.$$eval('#fileList .run', (runs) => runs.map((run) => ({
    label: run.querySelector('.runLabel').textContent.replace(/\s+/g, ' '),
    files: [...run.querySelectorAll('a[download]')].map((link) => link.download),
  })));
}

// The text of what describes each file's link: { name: text }.
function linkDescriptions(page) {
  return page.$$eval('#fileList a[download]', (links) => Object.fromEntries(links.map((link) => [link.download,
    link.getAttribute('aria-describedby').split(' ').map((id) => document.getElementById(id).textContent).join(' ')
      .replace(/\s+/g, ' ')])));
}

async function zippedNames(page) {
  const zip = (await linkedFiles(page, '#downloadAll'))['gatecalc-include-files.zip'];
  return Object.keys(unzipSync(new Uint8Array(zip))).sort();
}

// One browser in English for the runs and for the page's start.
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

describe('in English', () => {
  test('each file is listed under the run that wrote it last; an earlier run is marked in words', async () => {
    const { page, errors } = await openPage(browser);
    await pinClock(page);
    assert.deepEqual(await listed(page), []);
    assert.equal(await page.$eval('#downloadAll', (link) => link.hidden), true);

    await setClock(page, '2026-12-17T19:40:02Z');
    await setInputs(page, { project: 1, xtal: '4' });
    await calculate(page);
    const first = { label: 'Latest run, 7:40:02 PM: VHF_UHF/256, Xtal 4 MHz',
      files: ['iftable.inc', 't1234led.inc', 't123uled.inc', 'z4led.inc'] };
    assert.deepEqual(await listed(page), [first]);
    assert.equal(await page.$eval('#fileList time', (time) => time.dateTime), '2026-12-17T19:40:02.000Z');
    assert.equal(await page.$eval('#downloadAll', (link) => link.textContent), 'Download all');
    assert.deepEqual(await zippedNames(page), first.files);

    // Typing runs nothing: the survey follows, the files and the result
    // fields stay those of the run.
    const fields = await resultFields(page);
    await surveyed(page, () => setInputs(page, { xtal: '4.000' }));
    assert.deepEqual(await listed(page), [first]);
    assert.deepEqual(await resultFields(page), fields);

    // A later run of another project rewrites three of the four: the fourth
    // stays, marked as an earlier run's. The crystal is shown as typed.
    await setClock(page, '2026-12-17T19:41:27Z');
    await setInputs(page, { project: 0, xtal: '4.000' });
    await calculate(page);
    const second = [
      { label: 'Latest run, 7:41:27 PM: All LED, Xtal 4.000 MHz', files: ['iftable.inc', 't1234led.inc', 'z4led.inc'] },
      { label: 'Earlier run, 7:40:02 PM: VHF_UHF/256, Xtal 4 MHz', files: ['t123uled.inc'] },
    ];
    assert.deepEqual(await listed(page), second);
    assert.deepEqual(await page.$$eval('#fileList .run', (runs) => runs.map((run) => run.classList.contains('earlier'))),
      [false, true]);
    // A screen reader hears it with each link.
    assert.deepEqual(await linkDescriptions(page), {
      'iftable.inc': second[0].label, 't1234led.inc': second[0].label, 'z4led.inc': second[0].label,
      't123uled.inc': second[1].label,
    });
    assert.equal(await page.$eval('#downloadAll', (link) => link.textContent), 'Download all of the latest run');
    assert.deepEqual(await zippedNames(page), second[0].files);

    // A refused run and a failing run write nothing: nothing changes.
    await setClock(page, '2026-12-17T19:42:00Z');
    await setInputs(page, { xtal: '' });
    assert.deepEqual((await calculate(page)).map((m) => m.text), ['Xtal frequency cant be empty!']);
    await setInputs(page, { xtal: '4', predivider: '1.5' });
    assert.deepEqual(await calculate(page), [{ text: "'1.5' is not a valid integer value.", failure: true, busy: false }]);
    assert.deepEqual(await listed(page), second);
    assert.deepEqual(await zippedNames(page), second[0].files);

    // The ratio message ends a run after the IF table: that file is the
    // latest run's, the others an earlier run's.
    await setClock(page, '2026-12-17T19:43:10Z');
    await setInputs(page, { xtal: '4', expected: '0', predivider: '1' });
    assert.match((await calculate(page))[0].text, /^Do you really have 4 MHz Xtal\?/);
    assert.deepEqual(await listed(page), [
      { label: 'Latest run, 7:43:10 PM: All LED, Xtal 4 MHz', files: ['iftable.inc'] },
      { label: 'Earlier run, 7:41:27 PM: All LED, Xtal 4.000 MHz', files: ['t1234led.inc', 'z4led.inc'] },
      second[1],
    ]);
    assert.deepEqual(await zippedNames(page), ['iftable.inc']);
    assert.deepEqual(await errors(), []);
    await page.close();
  });

  test('the folder line says where the files are, and where this browser cannot write into a folder', async () => {
    const { page } = await openPage(browser);
    const line = await page.$eval('#folderLine', (p) => p.textContent);
    assert.match(line, /^Each run's files are kept here, in this page, until it is closed: download them/);
    assert.equal(await page.$eval('#btnFolder', (b) => b.hidden), !!lacks.folderPicker);
    if (lacks.folderPicker) {
      assert.match(line, /Chrome and Edge on a computer can write them straight into a folder; this browser cannot, so here the files are downloaded\.$/);
    } else {
      assert.match(line, /, or choose a folder on your computer for every run to write them into\.$/);
    }
    await page.close();
  });
});

describe('in German', () => {
  let german;
  before(async () => { german = await launch({ lang: 'de-DE' }); });
  after(async () => { await german?.close(); });

  test('a run\'s time is written as the browser\'s language writes it', async () => {
    const { page } = await openPage(german);
    await pinClock(page);
    await setClock(page, '2026-12-17T19:40:02Z');
    await setInputs(page, { xtal: '4' });
    await calculate(page);
    assert.deepEqual((await listed(page)).map((run) => run.label), ['Latest run, 19:40:02: All LED, Xtal 4 MHz']);
    await page.close();
  });
});

describe('while the core starts', () => {
  let folder;
  before(() => { folder = scratchDir('start'); });
  after(() => { rmSync(folder, { recursive: true, force: true }); });

  // The page with a script of the test's own first in its body.
  function pageWith(name, html) {
    const path = join(folder, name);
    writeFileSync(path, html);
    return pathToFileURL(path).href;
  }

  test('the page says that it is starting, and Calculate waits for the core', async () => {
    // The core's compilation held back until the test lets it go on.
    const held = readFileSync(pagePath, 'utf8').replace('<body>\n', `<body>\n<script>
      const compile = WebAssembly.compileStreaming;
      WebAssembly.compileStreaming = (...args) => new Promise((resolve) => {
        window.releaseCore = () => resolve(compile.apply(WebAssembly, args));
      });
    </script>\n`);
    const { page } = await openPage(browser, pageWith('gatecalc.html', held), { ready: false });
    await page.waitForFunction(() => typeof window.releaseCore === 'function');
    const state = () => page.evaluate(() => ({
      line: document.getElementById('pageState').hidden ? null : document.getElementById('pageState').textContent,
      disabled: document.getElementById('btnCalculate').disabled,
      described: document.getElementById('btnCalculate').getAttribute('aria-describedby'),
    }));
    assert.deepEqual(await state(), { line: 'Starting the calculator…', disabled: true, described: 'pageState' });
    await page.evaluate(() => window.releaseCore());
    await page.waitForSelector('html[data-ready]');
    assert.deepEqual(await state(), { line: null, disabled: false, described: null });
    await page.close();
  });

  test('a core that cannot start says so, and Calculate stays disabled', async () => {
    const broken = readFileSync(pagePath, 'utf8')
      .replace(/(<script id="coreWasm"[^>]*>)[^<]*/, '$1\nbm90IGd6aXA=\n');
    const { page } = await openPage(browser, pageWith('gatecalc.html', broken), { ready: false });
    await page.waitForSelector('#msgBox[open]');
    const text = await page.$eval('#msgText', (p) => p.textContent);
    assert.match(text, /^The calculator could not be started: ./);
    assert.equal(await page.$eval('#msgBox', (box) => box.dataset.kind), 'failure');
    await page.click('#msgOk');
    assert.equal(await page.$eval('#pageState', (p) => (p.hidden ? null : p.textContent)), text);
    assert.equal(await page.$eval('#btnCalculate', (b) => b.disabled), true);
    await page.close();
  });
});
