// A formula of one's own typed into the page: the same counters, messages,
// explanation and files as gatecalc-cli --formula, the CLI's text for a bad
// one, and the Crystals section on the survey of the formula.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  calculate, calculatesAsCli, cliRefusal, cliSurvey, folderFiles, launch, linkedFiles, openPage,
  scratchDir, screenshotFolder, setInputs, surveyed,
} from './support.mjs';

let browser;
let page;
let folder;
before(async () => {
  browser = await launch();
  ({ page } = await openPage(browser));
  folder = scratchDir('own-formula');
});
after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function setFormula(formula, cyclesPerMHz) {
  for (const [id, value] of [['edtFormula', formula], ['edtCyclesPerMHz', cyclesPerMHz]]) {
    await page.$eval(`#${id}`, (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input'));
    }, value);
  }
}

// A nop more in the LED T2 loop, the LCD kind's overheads with a ten-cycle T4
// loop, a formula without a solution at the crystal, and the LCD projects' own.
const cases = [
  ['led:60,7,36,6,12/3,4,3', '25000', { xtal: '4', if: '10.7' }],
  ['lcd:5,4,7/9,10', '25000', { xtal: '4' }],
  ['led:255,8,36,2,19/3,3,5', '250000', { xtal: '12' }],
  ['lcd', '30000', { xtal: '3.2768', expected: '1000100' }],
];

for (const [formula, cycles, inputs] of cases) {
  test(`${formula} at ${cycles} cycles per MHz: as gatecalc-cli --formula`, async () => {
    const args = ['--formula', formula, '--cycles-per-mhz', cycles,
      ...Object.entries(inputs).flatMap(([option, value]) => [`--${option}`, value])];
    await setInputs(page, inputs);
    await setFormula(formula, cycles);
    await calculatesAsCli(page, args, folder);
    assert.deepEqual(await linkedFiles(page), folderFiles(folder));
  });
}

test('a bad formula is refused with gatecalc-cli\'s text, and nothing is written', async () => {
  await setInputs(page, { xtal: '4' });
  for (const [formula, cycles] of [['lcd:4,4,5/9,x', '25000'], ['led:60,7,36', '25000'],
    ['led:2147483647,1,0,0,0', '1'], ['lcd:4,4,5', '0']]) {
    const { status, stderr } = cliRefusal(['--formula', formula, '--cycles-per-mhz', cycles, '--xtal', '4']);
    assert.equal(status, 64);
    const text = stderr.split('\n')[0].replace(/^gatecalc-cli: /, '');
    const before = await linkedFiles(page);
    await surveyed(page, () => setFormula(formula, cycles));
    assert.equal(await page.$eval('#formulaProblem', (p) => p.textContent), text);
    assert.equal(await page.$eval('#crystalsRefused', (p) => p.textContent), text);
    assert.deepEqual(await calculate(page), [{ text, failure: true, busy: false }]);
    assert.deepEqual(await linkedFiles(page), before);
  }
  await surveyed(page, () => setFormula('', '25000'));
  assert.equal(await page.$eval('#formulaProblem', (p) => p.textContent), '');
});

test('the Crystals section shows the survey of the formula', async () => {
  const formula = 'lcd:5,4,7/9,10';
  await setInputs(page, { xtal: '4' });
  await surveyed(page, () => setFormula(formula, '25000'));
  const { report } = cliSurvey(['--formula', formula, '--cycles-per-mhz', '25000', '--xtal', '4', '--if', '10',
    '--expected', '1000000', '--observed', '1000000', '--expected-uhf', '1000000', '--observed-uhf', '1000000']);
  const rows = await page.$$eval('#crystalTable tbody tr', (all) => all.map((row) => ({
    mhz: row.querySelector('th').firstChild.textContent,
    counters: row.querySelector('td')?.textContent,
  })));
  assert.equal(rows.length, report.crystals.length);
  const order = ['T1', 'T2', 'T3', 'T4', 'Z'];
  for (const crystal of report.crystals) {
    const row = rows.find((r) => r.mhz === crystal.mhz);
    assert.ok(row, crystal.mhz);
    const { counters } = crystal.passes[0];
    assert.equal(row.counters, counters ? order.filter((n) => n in counters).map((n) => counters[n]).join(' ') : 'none',
      crystal.mhz);
  }
  await page.screenshot({ path: join(screenshotFolder(), 'own-formula.png'), fullPage: true });
  await surveyed(page, () => setFormula('', '25000'));
});
