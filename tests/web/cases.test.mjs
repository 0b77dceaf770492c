// The page against gatecalc-cli on the table of inputs every build runs:
// the same messages in the same order, result fields, how the counters add
// up, and the same files byte for byte. All cases run one after another on
// one page and in one folder, so files left from an earlier run count too.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { unzipSync } from 'fflate';
import {
  calculate, calculatesAsCli, downloadFiles, folderFiles, lacks, launch, linkedFiles, openPage, pageCases,
  scratchDir, setInputs,
} from './support.mjs';

let browser;
let page;
let folder;
before(async () => {
  browser = await launch();
  ({ page } = await openPage(browser));
  folder = scratchDir('cli-cases');
});
after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The table's cases, and some that matter on the page: the crystal text as
// typed inside a message, a blank-led field, no solution on the VHF/UHF and
// LCD projects.
const cases = [...pageCases(), ...[
  ['ratio_message_crystal_text', { xtal: ' 4.50', expected: '0' }],
  ['vhf_uhf_not_found', { project: 3, xtal: '19.99' }],
  ['lcd_not_found', { project: 10, xtal: '19.99' }],
  ['lcd_crystal_low', { project: 11, xtal: '0.1', predivider: '7' }],
].map(([name, inputs]) => ({
  name,
  inputs,
  args: Object.entries(inputs).map(([option, value]) => `--${option}=${value}`),
}))];

test('the table holds every project and the cases that end a run early', () => {
  const projects = new Set(cases.map((c) => c.inputs.project ?? 0));
  assert.equal(projects.size, 12);
  for (const name of ['crystal_double_product', 'uhf_calibration', 'crystal_empty', 'ratio_refused',
    'predivider_fraction', 'predivider_overflow', 'uhf_invalid_operation', 'not_found']) {
    assert.ok(cases.some((c) => c.name === name), name);
  }
});

for (const testCase of cases) {
  test(`${testCase.name}: as gatecalc-cli ${testCase.args.join(' ')}`, async () => {
    await setInputs(page, testCase.inputs);
    await calculatesAsCli(page, testCase.args, folder);
    assert.equal(await page.$eval('body', (body) => body.hasAttribute('data-busy')), false);
    assert.deepEqual(await linkedFiles(page), folderFiles(folder));
  });
}

test('"Download all" holds the latest run\'s files, byte for byte; every file has its own link', async (t) => {
  await setInputs(page, { project: 1, xtal: '4', if: '10.7' });
  await calculate(page);
  await setInputs(page, { project: 10, xtal: '4' });
  await calculate(page);
  // Where the driver cannot download, the links' own blobs.
  if (lacks.downloads) t.diagnostic(`the files read from the links' blobs: ${lacks.downloads}`);
  const files = lacks.downloads ? await linkedFiles(page) : await downloadFiles(page);
  assert.deepEqual(Object.keys(files).sort(),
    ['iftable.inc', 't1234lcd.inc', 't1234led.inc', 't123uled.inc', 'z4lcd.inc', 'z4led.inc']);
  const zips = lacks.downloads ? await linkedFiles(page, '#downloadAll') : await downloadFiles(page, { zip: true });
  assert.deepEqual(Object.keys(zips), ['gatecalc-include-files.zip']);
  const entries = unzipSync(new Uint8Array(zips['gatecalc-include-files.zip']));
  const latest = ['iftable.inc', 't1234lcd.inc', 'z4lcd.inc'];
  assert.deepEqual(Object.fromEntries(Object.entries(entries).map(([n, b]) => [n, Buffer.from(b)])),
    Object.fromEntries(latest.map((name) => [name, files[name]])));
  assert.ok(files['iftable.inc'].includes('\r\n'));
});
