// axe-core on the page, at rest and with a message open, in the light and
// the dark colour scheme, wide and narrow: no violations.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { calculate, lacks, launch, openPage, setInputs } from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function violations(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(async () => {
    const outcome = await window.axe.run(document);
    return outcome.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return result;
}

for (const [width, height] of [[1280, 800], [390, 844]]) {
  for (const scheme of ['light', 'dark']) {
    const skip = scheme === 'light' ? undefined : lacks.colorScheme;
    test(`no violations at ${width}×${height} in the ${scheme} scheme, at rest and with a message open`, { skip }, async () => {
      const { page } = await openPage(browser, undefined, { width, height });
      if (scheme !== 'light') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      assert.deepEqual(await violations(page), []);
      // After two runs, with the counters' explanation and the file links of
      // the latest run and an earlier one.
      await setInputs(page, { project: 1, xtal: '4' });
      await calculate(page);
      await setInputs(page, { project: 0, xtal: '4' });
      await calculate(page);
      assert.deepEqual(await violations(page), []);
      // A plain message open, then a failure.
      await setInputs(page, { xtal: '' });
      await page.click('#btnCalculate');
      await page.waitForSelector('#msgBox[open]:not([data-kind])');
      assert.deepEqual(await violations(page), []);
      await page.click('#msgOk');
      await page.waitForFunction(() => document.body.dataset.runs === '3');
      await setInputs(page, { predivider: '1.5' });
      await page.click('#btnCalculate');
      await page.waitForSelector('#msgBox[open][data-kind="failure"]');
      assert.deepEqual(await violations(page), []);
      await page.close();
    });
  }
}
