// Puts the page together as one file: the HTML with its style, fflate's
// browser build (minified as it comes), the core's loader and the page's
// scripts, minified with terser, inlined, and the core's WebAssembly gzipped
// and written in base 85 in a data block, followed by core-start.js, which
// reads it back and starts compiling it.
//
//   node build-page.mjs --html page.html --css page.css --script page.js
//     --chart crystal-chart.js --files include-files.js --fflate fflate/umd/index.js --version 1.0.0
//     [--core-js gatecalc-page.js --core-wasm gatecalc-page.wasm --core-start core-start.js]
//     --out gatecalc.html
//
// Without the three --core options the page is built without the core (the
// reference of the page-ready benchmark).
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

function options(argv) {
  const result = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument: ${argv[i]}`);
    result[argv[i].slice(2)] = argv[i + 1];
  }
  for (const required of ['html', 'css', 'script', 'chart', 'files', 'fflate', 'version', 'out']) {
    if (!result[required]) throw new Error(`--${required} is missing`);
  }
  if (!result['core-js'] !== !result['core-wasm'] || !result['core-js'] !== !result['core-start']) {
    throw new Error('--core-js, --core-wasm and --core-start go together');
  }
  return result;
}

// A script or style inlined into the HTML must not end its element early.
function inlinable(name, text, element) {
  if (new RegExp(`</${element}|<!--`, 'i').test(text)) throw new Error(`${name} cannot be inlined: it holds </${element} or <!--`);
  return text;
}

function fill(template, marker, text) {
  const parts = template.split(marker);
  if (parts.length !== 2) throw new Error(`the page template must hold ${marker} once`);
  return parts[0] + text + parts[1];
}

// Emscripten's loader keeps its local names and dead branches, and the page's
// scripts their comments: terser (Debian's node-terser, found through
// NODE_PATH) drops them and renames local names. Property names and the
// scripts' top-level names, which the scripts and the module share, stay.
async function minified(name, text) {
  const { minify } = createRequire(import.meta.url)('terser');
  const result = await minify(text, { ecma: 2020, compress: { passes: 2 }, mangle: true });
  if (!result.code) throw new Error(`${name}: terser gave nothing`);
  return result.code;
}

// Five characters for every four bytes, big-endian, where base64 takes 5.33:
// the 85 characters from "(" to "~" but "<" (which could end the data block
// or open a comment in it) and "\\". A last group of fewer than four bytes is
// padded with zeros and written with one character more than it has bytes.
const base85Digits = [...Array(87).keys()].map((i) => String.fromCharCode(0x28 + i))
  .filter((c) => c !== '<' && c !== '\\').join('');

function base85(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 4) {
    const count = Math.min(4, bytes.length - at);
    let value = 0;
    for (let i = 0; i < 4; ++i) value = value * 256 + (i < count ? bytes[at + i] : 0);
    let group = '';
    for (let i = 0; i < 5; ++i, value = Math.floor(value / 85)) group = base85Digits[value % 85] + group;
    text += group.slice(0, count + 1);
  }
  return text;
}

const o = options(process.argv.slice(2));
let page = readFileSync(o.html, 'utf8');
page = fill(page, '@VERSION@', o.version);
page = fill(page, '@PAGE_CSS@', inlinable(o.css, readFileSync(o.css, 'utf8'), 'style'));
page = fill(page, '@FFLATE_JS@', inlinable(o.fflate, readFileSync(o.fflate, 'utf8'), 'script'));
page = fill(page, '@CHART_JS@', inlinable(o.chart, await minified(o.chart, readFileSync(o.chart, 'utf8')), 'script'));
page = fill(page, '@FILES_JS@', inlinable(o.files, await minified(o.files, readFileSync(o.files, 'utf8')), 'script'));
page = fill(page, '@PAGE_JS@', inlinable(o.script, await minified(o.script, readFileSync(o.script, 'utf8')), 'script'));
let core = '';
if (o['core-js']) {
  // gzip from fflate, the page's own copy, not node's zlib: its bytes are
  // the same under every node, so the page is too. No time in the header.
  const { gzipSync } = createRequire(import.meta.url)(resolve(o.fflate));
  const wasm = base85(gzipSync(readFileSync(o['core-wasm']), { level: 9, mtime: 0 }));
  const loader = await minified(o['core-js'], readFileSync(o['core-js'], 'utf8'));
  core = `<script>\n${inlinable(o['core-js'], loader, 'script')}\n</script>\n`
    + `<script id="coreWasm" type="application/octet-stream">\n${wasm}\n</script>\n` // one line: every byte counts
    + `<script>\n${inlinable(o['core-start'], await minified(o['core-start'], readFileSync(o['core-start'], 'utf8')), 'script')}\n</script>`;
}
page = fill(page, '@CORE@', core);
writeFileSync(o.out, page);
