// A run's effects reach the page in the order the core made them: what each
// message box sees behind it is what the run had shown by then.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { calculate, launch, openPage, resultFields, resultIds, setInputs } from './support.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('each message of a VHF/UHF run sees the counters of its own pass, and the run ends with the UHF pass', async () => {
  const { page } = await openPage(browser);
  await page.evaluate((ids) => {
    const box = document.getElementById('msgBox');
    window.fieldsAtMessages = [];
    new MutationObserver(() => {
      if (box.open) window.fieldsAtMessages.push(ids.map((id) => document.getElementById(id).value).join(' '));
    }).observe(box, { attributes: true, attributeFilter: ['open'] });
  }, Object.values(resultIds));
  await setInputs(page, { project: 2, xtal: '4' });
  const shown = await calculate(page);
  assert.deepEqual(shown.map((m) => m.busy), [true, true]);
  // T1 T2 T3 T4 Z: the HF pass has no T4.
  assert.deepEqual(await page.evaluate(() => window.fieldsAtMessages), ['41 182 29  1', '11 14 89  1']);
  assert.deepEqual(await resultFields(page), { T1: '11', T2: '14', T3: '89', T4: '', Z: '1' });
  await page.close();
});
