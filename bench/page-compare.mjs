// Page ready of several page files measured in one run, one opening of each
// in turn, against the first: to compare two builds of the page on a machine
// whose load changes from minute to minute.
//
//   [ROUNDS=15] node bench/page-compare.mjs REFERENCE.html PAGE.html...
import { launch } from '../tests/web/support.mjs';
import { median, readyTime } from './page-ready.mjs';

const files = process.argv.slice(2);
const rounds = Number(process.env.ROUNDS ?? 15);
const browser = await launch();
const times = files.map(() => []);
for (const f of files) await readyTime(browser, f);
for (let i = 0; i < rounds; ++i) for (const [k, f] of files.entries()) times[k].push(await readyTime(browser, f));
await browser.close();
const ref = median(times[0]);
for (const [k, f] of files.entries()) console.log(`${median(times[k]).toFixed(1).padStart(7)} ms  x${(median(times[k]) / ref).toFixed(2)}  ${f}`);
