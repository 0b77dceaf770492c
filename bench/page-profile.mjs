// Where one load of the page spends its time until it is ready: a CPU profile
// of headless Chromium (DevTools protocol, Profiler domain) up to the ready
// mark, self time summed by function, the heaviest first.
//
//   node bench/page-profile.mjs [build/web/gatecalc.html] [rows]
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/web/support.mjs';

const file = resolve(process.argv[2] ?? 'build/web/gatecalc.html');
const rows = Number(process.argv[3] ?? 15);

const browser = await launch();
try {
  const warm = await browser.newPage(); // the first opening warms the disk cache
  await warm.goto(pathToFileURL(file).href);
  await warm.waitForSelector('html[data-ready]');
  await warm.close();

  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 100 });
  await session.send('Profiler.start');
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('html[data-ready]');
  const { profile } = await session.send('Profiler.stop');
  const ready = await page.evaluate(() => performance.getEntriesByName('gatecalc-ready')[0].startTime);

  // Up to the ready mark: the last sample inside formCreate, which sets it
  // (the page without the core has none, and does nothing after it).
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const named = new Map(profile.nodes.map((node) => [node.id, node.callFrame.functionName]));
  const inFormCreate = (id) => {
    for (let at = id; at !== undefined; at = parent.get(at)) if (named.get(at) === 'formCreate') return true;
    return false;
  };
  const last = profile.samples.findLastIndex(inFormCreate);
  const samples = last < 0 ? profile.samples : profile.samples.slice(0, last + 1);

  // Self time of each node: the samples' time deltas credited to the sampled node.
  const selfTime = new Map();
  samples.forEach((id, i) => selfTime.set(id, (selfTime.get(id) ?? 0) + profile.timeDeltas[i] / 1000));
  const byFunction = new Map();
  for (const node of profile.nodes) {
    const { functionName, url, lineNumber } = node.callFrame;
    const where = url ? `${url.slice(url.lastIndexOf('/') + 1).split('#')[0]}:${lineNumber + 1}` : '';
    const key = `${functionName || '(anonymous)'} ${where}`.trim();
    byFunction.set(key, (byFunction.get(key) ?? 0) + (selfTime.get(node.id) ?? 0));
  }
  const total = [...byFunction.values()].reduce((sum, ms) => sum + ms, 0);
  console.log(`Ready at ${ready.toFixed(1)} ms; ${total.toFixed(1)} ms profiled`);
  for (const [key, ms] of [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, rows)) {
    console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${key}`);
  }
} finally {
  await browser.close();
}
