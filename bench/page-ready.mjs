// What the page benchmarks share: the time one opening of a page takes to be
// ready, and the median of such times.
import { pathToFileURL } from 'node:url';

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Milliseconds from the start of navigation to the page's "gatecalc-ready" mark.
export async function readyTime(browser, file) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('html[data-ready]');
  const time = await page.evaluate(() => performance.getEntriesByName('gatecalc-ready')[0].startTime);
  await page.close();
  return time;
}
