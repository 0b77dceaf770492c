// The page's figures, each against a reference measured in the same run:
// - Page ready: the time from navigation until Calculate can be pressed, in
//   headless Chromium, against the same page without the core;
// - Size: gatecalc.html and what takes the room in it.
//
//   node bench/page-bench.mjs [build/web]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, sourceDir } from '../tests/web/support.mjs';
import { median, readyTime } from './page-ready.mjs';

const buildDir = resolve(process.argv[2] ?? 'build/web');
const withCore = join(buildDir, 'gatecalc.html');
const withoutCore = join(buildDir, 'src/web/gatecalc-without-core.html');
const rounds = Number(process.env.PAGE_BENCH_ROUNDS ?? 15);

const browser = await launch();
try {
  await readyTime(browser, withCore); // the first opening warms the disk cache
  await readyTime(browser, withoutCore);
  const core = [];
  const reference = [];
  for (let i = 0; i < rounds; ++i) {
    core.push(await readyTime(browser, withCore));
    reference.push(await readyTime(browser, withoutCore));
  }
  const ratio = median(core) / median(reference);
  console.log(`Page ready (median of ${rounds}): ${median(core).toFixed(1)} ms with the core, `
    + `${median(reference).toFixed(1)} ms without; ratio ${ratio.toFixed(2)}`);
} finally {
  await browser.close();
}

// What takes the room in gatecalc.html: each inlined part found by its text.
const html = readFileSync(withCore, 'utf8');
const fflate = readFileSync(join(sourceDir, 'node_modules/fflate/umd/index.js'), 'utf8').trim();
// The other scripts are inlined minified: each is known by what it defines.
const signatures = [
  ['core loader (emscripten JS, minified)', /^\s*var createGatecalcModule\b/],
  ['crystal chart script (minified)', /\bconst CrystalChart\b/],
  ['include files script (minified)', /\bconst IncludeFiles\b/],
  ['page script (minified)', /gatecalc-ready/],
  ['core start (minified)', /\bconst gatecalcCoreCompiled\b/],
];
const parts = [];
for (const [, attributes, body] of html.matchAll(/<script([^>]*)>([\s\S]*?)<\/script>/g)) {
  const name = /id="coreWasm"/.test(attributes) ? 'core (WebAssembly, gzip, base 85)'
    : body.trim() === fflate ? 'fflate (zip)'
    : signatures.find(([, signature]) => signature.test(body))?.[0] ?? 'other script';
  parts.push([name, body.length]);
}
const wasm = /<script id="coreWasm"[^>]*>([\s\S]*?)<\/script>/.exec(html)[1].replace(/\s/g, '');
parts.push(['style', /<style>([\s\S]*?)<\/style>/.exec(html)[1].length]);
const total = Buffer.byteLength(html);
parts.push(['HTML and the rest', total - parts.reduce((sum, [, size]) => sum + size, 0)]);
console.log(`Size: gatecalc.html ${total} bytes (${(total / 1024).toFixed(0)} KiB, limit 1024 KiB)`);
for (const [name, size] of parts) console.log(`  ${String(size).padStart(8)}  ${name}`);
console.log(`  (the WebAssembly: ${Math.floor(wasm.length * 4 / 5)} bytes gzipped, `
  + `${readFileSync(join(buildDir, 'src/web/gatecalc-page.wasm')).length} bytes as built)`);
if (total >= 1024 * 1024) {
  console.error('page-bench: gatecalc.html is 1 MiB or more');
  process.exitCode = 1;
}
