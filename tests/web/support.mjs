// What the page tests share: the browser of engines.mjs, the page opened from
// disk or from a loopback server, a Calculate that answers every message box,
// the page's files taken through its download links, and gatecalc-cli on the
// same inputs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { engine, lacks, launchEngine } from './engines.mjs';

export { engine, lacks };

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = resolve(process.env.GATECALC_PAGE ?? join(sourceDir, 'build/web/gatecalc.html'));
export const pageWithoutCorePath = resolve(process.env.GATECALC_PAGE_WITHOUT_CORE
  ?? join(sourceDir, 'build/web/src/web/gatecalc-without-core.html'));
export const pageUrl = pathToFileURL(pagePath).href;

// The page's own address: Puppeteer's page.url() follows the page's
// history.replaceState only once the browser reports it, which can come late.
export const locationOf = (page) => page.evaluate(() => location.href);
// The reference: the native gatecalc-cli, or GATECALC_CLI (e.g. "node build/web/src/cli/gatecalc-cli.js").
const cliCommand = (process.env.GATECALC_CLI ?? join(sourceDir, 'build/release/src/cli/gatecalc-cli')).split(' ');

export const inputIds = {
  xtal: 'edtXtal', if: 'edtIF', expected: 'edtExpected', observed: 'edtObserved',
  'expected-uhf': 'edtExpectedU', 'observed-uhf': 'edtObservedU', predivider: 'lbledtDivide',
};
export const resultIds = { T1: 'ledtT1', T2: 'ledtT2', T3: 'ledtT3', T4: 'ledtT4', Z: 'ledtZ' };

// Where the screenshots go: build/web/screenshots, and a folder of its own
// there for each engine but Chromium.
export function screenshotFolder() {
  const folder = join(sourceDir, 'build/web/screenshots', engine === 'chromium' ? '' : engine);
  mkdirSync(folder, { recursive: true });
  return folder;
}

// The colour schemes a test can show the page in: the dark one only where the
// engine can be told it.
export function colourSchemes(t) {
  if (!lacks.colorScheme) return ['light', 'dark'];
  t.diagnostic(`light only: ${lacks.colorScheme}`);
  return ['light'];
}

export function scratchDir(name) {
  return mkdtempSync(join(process.env.TMPDIR ?? tmpdir(), `gatecalc-${name}-`));
}

// The browser language: a BCP 47 tag, or "C" (a system in the C locale).
export function launch({ lang = 'en-US' } = {}) {
  return launchEngine({ lang, folder: scratchDir(engine) });
}

// Opens the page and records, from before its first script (in WebKit: once
// it has loaded), every message box it opens (text, kind, and whether the run
// showed the wait cursor then), every Content-Security-Policy violation and
// the blob behind each blob: URL it makes. requests() gives what the page
// loaded, errors() its uncaught errors and console errors. Unless told
// otherwise, waits until the page is ready. reopen(url) loads a page anew in
// the same tab, as a link followed there would, and empties the records: a
// new tab costs half as much CPU again as the load itself.
export async function openPage(browser, url = pageUrl, { width = 1280, height = 800, ready = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.evaluateOnNewDocument((language, recordErrors) => {
    if (language) Object.defineProperty(Navigator.prototype, 'language', { get: () => language, configurable: true });
    window.pageErrors = [];
    if (recordErrors) {
      window.addEventListener('error', (event) => window.pageErrors.push(String(event.error ?? event.message)));
      window.addEventListener('unhandledrejection', (event) => window.pageErrors.push(String(event.reason)));
      const consoleError = console.error;
      console.error = (...parts) => {
        window.pageErrors.push(parts.join(' '));
        consoleError.apply(console, parts);
      };
    }
    window.linkedBlobs = new Map();
    const createObjectURL = URL.createObjectURL;
    const revokeObjectURL = URL.revokeObjectURL;
    URL.createObjectURL = (blob) => {
      const link = createObjectURL(blob);
      window.linkedBlobs.set(link, blob);
      return link;
    };
    URL.revokeObjectURL = (link) => {
      window.linkedBlobs.delete(link);
      revokeObjectURL(link);
    };
    window.shownMessages = [];
    window.policyViolations = [];
    const showModal = HTMLDialogElement.prototype.showModal;
    HTMLDialogElement.prototype.showModal = function recordedShowModal() {
      showModal.call(this);
      window.shownMessages.push({
        text: document.getElementById('msgText').textContent,
        failure: this.dataset.kind === 'failure',
        busy: document.body.hasAttribute('data-busy'),
      });
    };
    document.addEventListener('securitypolicyviolation', (event) => {
      window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  }, browser.pageLanguage, lacks.pageEvents !== undefined);
  const load = async (address) => {
    await page.goto(address);
    if (ready) await page.waitForSelector('html[data-ready]');
  };
  await load(url);
  return {
    page,
    // What the driver saw requested, and the document and what the page's
    // timeline holds.
    requests: async () => [...new Set([...requests, ...await page.evaluate(() => [document.URL.split('#')[0],
      ...performance.getEntriesByType('resource').map((entry) => entry.name)])])],
    errors: async () => [...errors, ...await page.evaluate(() => window.pageErrors)],
    // Through about:blank, so that a link that differs only in its fragment
    // loads the page anew too.
    reopen: async (address) => {
      await page.goto('about:blank');
      requests.length = 0;
      errors.length = 0;
      await load(address);
    },
  };
}

// Presses Calculate (by click, or by the keys given) and closes every message
// box with OK (or with the key given) until the run has ended. Returns the
// messages in order.
export async function calculate(page, { press, close } = {}) {
  const runs = await page.$eval('body', (body) => Number(body.dataset.runs ?? 0));
  const shown = await page.evaluate(() => window.shownMessages.length);
  if (press) await press();
  else await page.click('#btnCalculate');
  let handled = shown;
  for (;;) {
    const state = await (await page.waitForFunction((runsBefore, seen) => {
      if (window.shownMessages.length > seen && document.getElementById('msgBox').open) return 'message';
      if (Number(document.body.dataset.runs ?? 0) > runsBefore && !document.getElementById('msgBox').open) return 'done';
      return false;
    }, { polling: 'mutation', timeout: 120000 }, runs, handled)).jsonValue();
    if (state === 'done') break;
    handled += 1;
    if (close) await page.keyboard.press(close);
    else await page.click('#msgOk');
  }
  return page.evaluate((from) => window.shownMessages.slice(from), shown);
}

export async function setInputs(page, { project = 0, ...texts }) {
  await page.$eval('#cmbSelect', (select, row) => {
    select.value = String(row);
    select.dispatchEvent(new Event('change'));
  }, project);
  for (const [option, id] of Object.entries(inputIds)) {
    if (option === 'predivider' && texts.predivider === undefined) continue;
    const value = texts[option] ?? (option === 'xtal' || option === 'if' ? '10' : '1000000');
    await page.$eval(`#${id}`, (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input'));
    }, value);
  }
  // The survey the typing starts redraws the crystal section 80 ms later, and
  // a refused one empties it: a page scrolled to its end then moves, and a
  // click aimed before that lands on whatever moved under it. Wait, as the
  // eye does, until the page has settled.
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-ready')
    || document.getElementById('crystals').dataset.pending === undefined);
}

export async function resultFields(page) {
  const fields = {};
  for (const [name, id] of Object.entries(resultIds)) fields[name] = await page.$eval(`#${id}`, (field) => field.value);
  return fields;
}

// The bytes behind each download link of #fileList (or the links given),
// read in the page from the blob the link's blob: URL was made for, which the
// page's policy lets no fetch read: { name: Buffer }. For a whole table of
// cases, where the browser's own downloads stall after a few dozen from one
// page, and for the engines whose drivers have no downloads.
export async function linkedFiles(page, selector = '#fileList a[download]') {
  const files = await page.$$eval(selector, (links) => Promise.all(links.map(async (link) => {
    const blob = window.linkedBlobs.get(link.href);
    if (!blob) throw new Error(`${link.download}: no blob behind ${link.href}`);
    return [link.download, Array.from(new Uint8Array(await blob.arrayBuffer()))];
  })));
  return Object.fromEntries(files.map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// Takes the files through the page's links, as a user would: clicks each
// download link of #fileList (and "Download all" with zip) and returns
// { name: Buffer } of what the browser saved.
export async function downloadFiles(page, { zip = false } = {}) {
  const { session, folder } = await downloadSession(page.browser());
  const selectors = zip ? ['#downloadAll']
    : (await page.$$eval('#fileList a[download]', (links) => links.map((link) => link.download)))
      .map((name) => `#fileList a[download="${name}"]`);
  const files = {};
  for (const selector of selectors) {
    const done = new Promise((resolveDone, reject) => {
      let begun = null;
      const finished = new Map(); // a download's events may come in either order
      const settle = () => {
        const state = begun && finished.get(begun.guid);
        if (!state) return;
        session.off('Browser.downloadWillBegin', begin);
        session.off('Browser.downloadProgress', progress);
        if (state === 'completed') resolveDone({ name: begun.suggestedFilename, guid: begun.guid });
        else reject(new Error(`download from ${selector} ${state}`));
      };
      const begin = (event) => { begun = event; settle(); };
      const progress = (event) => {
        if (event.state !== 'inProgress') finished.set(event.guid, event.state);
        settle();
      };
      session.on('Browser.downloadWillBegin', begin);
      session.on('Browser.downloadProgress', progress);
      setTimeout(() => reject(new Error(`no download from ${selector}`)), 60000).unref();
    });
    // From the keyboard: the link's place on the page does not matter.
    await page.focus(selector);
    await page.keyboard.press('Enter');
    const { name, guid } = await done;
    files[name] = readFileSync(join(folder, guid));
    rmSync(join(folder, guid));
  }
  return files;
}

// One session for the downloads of each browser, set up once: the browser
// saves every download under its own name (a GUID) in a folder of its own.
const downloadSessions = new WeakMap();
async function downloadSession(browser) {
  if (!downloadSessions.has(browser)) {
    const folder = scratchDir('downloads');
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    browser.on('disconnected', () => rmSync(folder, { recursive: true, force: true }));
    downloadSessions.set(browser, { session, folder });
  }
  return downloadSessions.get(browser);
}

// gatecalc-cli in the folder given, with --json; returns the report and the
// standard output of the same run with --explain (in a folder of its own).
export function runCli(args, folder, env = {}) {
  const run = (extra, cwd) => {
    const result = spawnSync(cliCommand[0], [...cliCommand.slice(1), ...args, extra], {
      cwd, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8', ...env },
    });
    if (result.error) throw result.error;
    if (![0, 1, 2].includes(result.status)) throw new Error(`gatecalc-cli ${args.join(' ')}: exit ${result.status}: ${result.stderr}`);
    return result.stdout;
  };
  const report = JSON.parse(run('--json', folder));
  const explainFolder = scratchDir('explain');
  try {
    const text = run('--explain', explainFolder);
    const shown = report.messages.map((m) => `${m}\n`).join('');
    const f = report.fields;
    const prefix = `${shown}T1=${f.T1} T2=${f.T2} T3=${f.T3} T4=${f.T4} Z=${f.Z}\n`;
    if (!text.startsWith(prefix)) throw new Error(`unexpected --explain output: ${text}`);
    return { report, explain: text.slice(prefix.length) };
  } finally {
    rmSync(explainFolder, { recursive: true, force: true });
  }
}

// gatecalc-cli run on arguments it refuses: { status, stderr }.
// Calculate on the page against gatecalc-cli on the same options, run in
// folder: the same messages in the same order (and failure, where there is
// one), result fields and explanation.
export async function calculatesAsCli(page, args, folder) {
  const { report, explain } = runCli(args, folder);
  const expected = report.messages.map((text) => ({ text, failure: false, busy: true }));
  if (report.failure !== null) expected.push({ text: report.failure, failure: true, busy: false });
  assert.deepEqual(await calculate(page), expected);
  assert.deepEqual(await resultFields(page), report.fields);
  assert.equal(await page.$eval('#explainText', (pre) => pre.textContent), explain);
}

export function cliRefusal(args) {
  const result = spawnSync(cliCommand[0], [...cliCommand.slice(1), ...args], {
    encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' },
  });
  if (result.error) throw result.error;
  return { status: result.status, stderr: result.stderr };
}

// gatecalc-cli --survey --json on the options given: { status, report }.
export function cliSurvey(args) {
  const result = spawnSync(cliCommand[0], [...cliCommand.slice(1), '--survey', '--json', ...args], {
    encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' },
  });
  if (result.error) throw result.error;
  if (![0, 1].includes(result.status)) throw new Error(`gatecalc-cli --survey ${args.join(' ')}: exit ${result.status}: ${result.stderr}`);
  return { status: result.status, report: JSON.parse(result.stdout) };
}

// Does what is given to the page (typing, choosing, a run) and waits until
// the Crystals section has drawn the survey that followed it.
export async function surveyed(page, action) {
  const before = await page.$eval('#crystals', (section) => Number(section.dataset.surveys ?? 0));
  await action();
  await page.waitForFunction((count) => {
    const section = document.getElementById('crystals');
    return Number(section.dataset.surveys ?? 0) > count && !section.hasAttribute('data-pending');
  }, { polling: 'mutation', timeout: 60000 }, before);
}

export function cliProjectList() {
  const result = spawnSync(cliCommand[0], [...cliCommand.slice(1), '--list'], { encoding: 'utf8' });
  return result.stdout.split('\n').filter(Boolean).map((line) => line.slice(4));
}

export function folderFiles(folder) {
  const files = {};
  for (const name of readdirSync(folder).sort()) {
    if (statSync(join(folder, name)).isFile()) files[name] = readFileSync(join(folder, name));
  }
  return files;
}

// The page served from 127.0.0.1 on a port of the system's choosing.
export async function servePage() {
  const server = createServer((request, response) => {
    if (request.url.split('?')[0].split('#')[0] !== '/gatecalc.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(readFileSync(pagePath));
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  return { url: `http://127.0.0.1:${server.address().port}/gatecalc.html`, close: () => server.close() };
}

// The cases of tests/platforms/cli-cases.tsv that the page can run: options
// that are field texts and the project; no reports, no formulas of one's own.
export function pageCases() {
  const table = readFileSync(join(sourceDir, 'tests/platforms/cli-cases.tsv'), 'utf8');
  const cases = [];
  for (const line of table.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [name, argumentText] = line.split('\t');
    const words = shellWords(argumentText).filter((w) => w !== '--json' && w !== '--explain');
    const inputs = {};
    let usable = true;
    for (let i = 0; i < words.length; ++i) {
      const match = /^--([a-z-]+)(?:=(.*))?$/s.exec(words[i]);
      if (!match || !(match[1] in inputIds || match[1] === 'project')) {
        usable = false;
        break;
      }
      const value = match[2] ?? words[++i];
      inputs[match[1]] = match[1] === 'project' ? Number(value) : value;
    }
    if (usable && !Number.isNaN(inputs.project ?? 0)) cases.push({ name, args: words, inputs });
  }
  return cases;
}

// The table's words: blank-separated, with '...' for a word that holds blanks.
function shellWords(text) {
  const words = [];
  const pattern = /'([^']*)'|(\S+)/g;
  for (const match of text.matchAll(pattern)) words.push(match[1] ?? match[2]);
  return words;
}
