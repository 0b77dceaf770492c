// WebKit for the page tests: MiniBrowser driven by WebKitWebDriver over W3C
// WebDriver, on an Xvfb display of its own. The browser and its pages answer
// the puppeteer calls the tests make; what classic WebDriver cannot do (a
// script before the page's own, request and console events, media
// emulation, downloads) is left to the caller to skip or to do in the page.
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const miniBrowser = process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// MiniBrowser's toolbar keeps its window at least this wide; a narrower
// viewport is a frame of that size in a page of the test's own.
const narrowestWindow = 480;
const keyCodes = {
  Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', End: '\uE010', Home: '\uE011', Backspace: '\uE003', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

async function freePort() {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// Every process of a session carries its tag in its environment, so that the
// browser and its web processes, which the driver starts, are found and ended
// with it. Each program runs under setpriv with a parent death signal: a test
// process killed outright takes them with it.
const sessionTag = (folder) => `GATECALC_WEBKIT_SESSION=${folder}`;

function spawnTagged(tag, command, args, options) {
  const [name, value] = tag.split('=');
  return spawn('setpriv', ['--pdeathsig', 'KILL', command, ...args],
    { ...options, env: { ...(options.env ?? process.env), [name]: value } });
}

// The processes still running that carry the tag (a zombie has no environment).
function tagged(tag) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      if (readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0').includes(tag)) found.push(Number(entry));
    } catch {
      // Ended while it was read.
    }
  }
  return found;
}

function signal(pids, name) {
  for (const pid of pids) {
    try {
      process.kill(pid, name);
    } catch {
      // Ended already.
    }
  }
}

// Ends every process of the session: SIGTERM, and SIGKILL for what has not
// ended 5 s later. Returns the processes that needed SIGKILL.
async function endSession(tag) {
  signal(tagged(tag), 'SIGTERM');
  for (let tries = 0; tries < 100; ++tries) {
    if (tagged(tag).length === 0) return [];
    await new Promise((resolve) => { setTimeout(resolve, 50); });
  }
  const left = tagged(tag);
  signal(left, 'SIGKILL');
  return left;
}

// The sessions not yet ended; whatever way the test process ends, their
// processes end with it.
const openSessions = new Set();
process.on('exit', () => {
  for (const tag of openSessions) signal(tagged(tag), 'SIGKILL');
});

// Without -noreset an X server resets when its last client leaves, and turns
// away a client that connects meanwhile.
async function startXvfb(tag) {
  const xvfb = spawnTagged(tag, 'Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '1920x4096x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let text = '';
  for await (const chunk of xvfb.stdio[3]) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  if (!/^\d+\n/.test(text)) throw new Error('Xvfb gave no display');
  return { xvfb, display: `:${text.trim()}` };
}

// The language's locale, compiled into the folder given where the system
// lacks it (WebKit takes navigator.language from the C library's locale).
function localeEnvironment(lang, folder) {
  if (lang === 'C') return { LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' };
  const name = `${lang.replace('-', '_')}.UTF-8`;
  const installed = spawnSync('locale', ['-a'], { encoding: 'utf8' }).stdout.split('\n')
    .some((line) => line.toLowerCase().replace('utf8', 'utf-8') === name.toLowerCase());
  const env = { LANG: name, LC_ALL: name, LANGUAGE: lang };
  if (installed) return env;
  const made = spawnSync('localedef', ['-i', name.split('.')[0], '-f', 'UTF-8', join(folder, name)], { encoding: 'utf8' });
  if (made.status !== 0 || !existsSync(join(folder, name))) throw new Error(`localedef ${name}: ${made.stderr}`);
  return { ...env, LOCPATH: folder };
}

class WebDriverError extends Error {}

export async function launchWebKit({ lang, folder }) {
  const tag = sessionTag(folder);
  openSessions.add(tag);
  const stop = async () => {
    const killed = await endSession(tag);
    openSessions.delete(tag);
    if (killed.length > 0) throw new Error(`WebKit session: SIGKILL to what outlived SIGTERM: ${killed.join(' ')}`);
  };
  try {
    return await startSession(tag, { lang, folder }, stop);
  } catch (error) {
    await stop();
    throw error;
  }
}

async function startSession(tag, { lang, folder }, stop) {
  const { display } = await startXvfb(tag);
  const port = await freePort();
  const driver = spawnTagged(tag, 'WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, ...localeEnvironment(lang, folder) }, stdio: 'ignore',
  });
  const base = `http://127.0.0.1:${port}`;
  const send = async (method, path, body) => {
    const response = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value?.error) throw new WebDriverError(`${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  };
  let session;
  for (let attempt = 0; !session; ++attempt) {
    try {
      session = await send('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
        timeouts: { script: 300000, pageLoad: 120000, implicit: 0 },
      } } });
    } catch (error) {
      // The driver is still starting: its port does not answer yet.
      if (error instanceof WebDriverError || attempt > 200 || driver.exitCode !== null) throw error;
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
  }
  const browser = new WebKitBrowser(send, session.sessionId, folder);
  browser.stop = async () => {
    await send('DELETE', `/session/${session.sessionId}`).catch(() => {});
    await stop();
  };
  return browser;
}

class WebKitBrowser {
  constructor(send, sessionId, folder) {
    this.command = (method, path, body) => send(method, `/session/${sessionId}${path}`, body);
    this.folder = folder;
    this.current = null; // { page, inFrame }
    this.firstWindow = null;
  }

  // Each page in a new window; the session's first window stays empty (a
  // window taken back to about:blank and used again compiled no WebAssembly
  // asynchronously any more).
  async newPage() {
    if (!this.firstWindow) [this.firstWindow] = await this.command('GET', '/window/handles');
    if (!this.current) await this.command('POST', '/window', { handle: this.firstWindow });
    const { handle } = await this.command('POST', '/window/new', {});
    this.current = null;
    return new WebKitPage(this, handle);
  }

  // Makes the page's window, or the frame a narrow page stands in, the one
  // commands go to.
  async enter(page, inFrame = page.framed) {
    if (this.current?.page === page && this.current.inFrame === inFrame) return;
    if (this.current?.page !== page) await this.command('POST', '/window', { handle: page.handle });
    else await this.command('POST', '/frame', { id: null });
    if (inFrame) {
      const frame = await this.command('POST', '/element', { using: 'css selector', value: 'iframe' });
      await this.command('POST', '/frame', { id: frame });
    }
    this.current = { page, inFrame };
  }

  async closePage(page) {
    await this.enter(page, false);
    await this.command('DELETE', '/window');
    this.current = null;
  }

  async close() {
    await this.stop();
  }
}

// Resolves once the page has drawn what changed (after two frames).
const painted = () => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); });

// The source of a function as an expression, to be called in the page.
const sourceOf = (fn) => (typeof fn === 'function' ? `(${fn})` : `(function () { ${fn}\n })`);

class WebKitPage {
  constructor(browser, handle) {
    this.context = browser;
    this.handle = handle;
    this.framed = false;
    this.size = { width: 1280, height: 800 };
    this.newDocumentScripts = [];
    this.keyboard = {
      press: (key) => this.keys([keyCodes[key] ?? key]),
      type: (text) => this.keys([...text]),
    };
  }

  browser() { return this.context; }

  on() { return this; }

  async setViewport({ width, height }) {
    this.size = { width, height };
    this.framed = width < narrowestWindow;
    await this.sizeWindow(Math.max(width, narrowestWindow), height);
  }

  // The window's viewport; the window holds it and MiniBrowser's toolbar, and
  // takes its new size a moment after it is asked.
  async sizeWindow(width, height) {
    await this.context.enter(this, false);
    const outer = await this.context.command('GET', '/window/rect');
    const [innerWidth, innerHeight] = await this.evaluateIn(false, () => [window.innerWidth, window.innerHeight]);
    await this.context.command('POST', '/window/rect',
      { width: width + outer.width - innerWidth, height: height + outer.height - innerHeight });
    await this.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h,
      { timeout: 10000, inFrame: false }, width, height);
  }

  // Scripts the page gets once it has loaded: classic WebDriver can run
  // none before the page's own.
  async evaluateOnNewDocument(fn, ...args) {
    this.newDocumentScripts.push([fn, args]);
  }

  async goto(url) {
    await this.context.enter(this, false);
    let address = url;
    if (this.framed) {
      const holder = join(this.context.folder, `viewport-${this.size.width}x${this.size.height}.html`);
      writeFileSync(holder, '<!DOCTYPE html><meta charset="utf-8"><style>body { margin: 0 } iframe { border: 0; display: block }</style>'
        + `<iframe src="${url.replace(/"/g, '&quot;')}" width="${this.size.width}" height="${this.size.height}"></iframe>`);
      address = pathToFileURL(holder).href;
    }
    await this.context.command('POST', '/url', { url: address });
    this.context.current = { page: this, inFrame: false };
    for (const [fn, args] of this.newDocumentScripts) await this.evaluate(fn, ...args);
  }

  async evaluate(fn, ...args) {
    return this.evaluateIn(this.framed, fn, ...args);
  }

  async evaluateIn(inFrame, fn, ...args) {
    await this.context.enter(this, inFrame);
    const outcome = await this.context.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => ${sourceOf(fn)}(...arguments[0]))
          .then((value) => done({ value: value === undefined ? null : value }),
            (error) => done({ thrown: error instanceof Error ? error.message : String(error) }));`,
      args: [args],
    });
    if (outcome.thrown !== undefined) throw new Error(`in the page: ${outcome.thrown}`);
    return outcome.value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(`const [selector, ...rest] = arguments;
      const element = document.querySelector(selector);
      if (!element) throw new Error('no element matches ' + selector);
      return ${sourceOf(fn)}(element, ...rest);`, selector, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate(`const [selector, ...rest] = arguments;
      return ${sourceOf(fn)}([...document.querySelectorAll(selector)], ...rest);`, selector, ...args);
  }

  async $(selector) {
    return (await this.evaluate((s) => document.querySelector(s) !== null, selector)) ? { selector } : null;
  }

  // Waits in the page, on every change of the document and on a timer, until
  // the function gives a true value.
  async waitForFunction(fn, options = {}, ...args) {
    const value = await this.evaluateIn(options.inFrame ?? this.framed, `const [timeout, ...rest] = arguments;
      const check = () => ${sourceOf(fn)}(...rest);
      return new Promise((resolve, reject) => {
        let observer = null;
        let timer = 0;
        const settle = (action) => { observer?.disconnect(); clearInterval(timer); clearTimeout(limit); action(); };
        const poll = () => {
          try {
            const value = check();
            if (value) settle(() => resolve(value));
          } catch (error) {
            settle(() => reject(error));
          }
        };
        const limit = setTimeout(() => settle(() => reject(new Error('waited ' + timeout + ' ms in vain'))), timeout);
        observer = new MutationObserver(poll);
        observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
        timer = setInterval(poll, 20);
        poll();
      });`, options.timeout ?? 30000, ...args);
    return { jsonValue: async () => value };
  }

  waitForSelector(selector) {
    return this.waitForFunction((s) => document.querySelector(s) !== null, {}, selector);
  }

  async element(selector, inFrame = this.framed) {
    await this.context.enter(this, inFrame);
    return this.context.command('POST', '/element', { using: 'css selector', value: selector });
  }

  // WebKitWebDriver misses an element below a frame's fold: it is scrolled
  // into view first, as puppeteer does.
  async click(selector) {
    await this.$eval(selector, (target) => target.scrollIntoView({ block: 'center', inline: 'center' }));
    const element = await this.element(selector);
    await this.context.command('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  async hover(selector) {
    const element = await this.element(selector);
    await this.context.command('POST', '/actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', duration: 0, origin: element, x: 0, y: 0 }],
    }] });
  }

  focus(selector) {
    return this.$eval(selector, (element) => element.focus());
  }

  async keys(values) {
    await this.context.enter(this);
    await this.context.command('POST', '/actions', { actions: [{
      type: 'key', id: 'keyboard', actions: values.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]),
    }] });
  }

  async type(selector, text) {
    await this.focus(selector);
    await this.keyboard.type(text);
  }

  async select(selector, value) {
    return this.$eval(selector, (element, chosen) => {
      element.value = chosen;
      element.dispatchEvent(new Event('input', { bubbles: true }));
      element.dispatchEvent(new Event('change', { bubbles: true }));
      return [element.value];
    }, value);
  }

  url() {
    return this.evaluate(() => location.href);
  }

  title() {
    return this.evaluate(() => document.title);
  }

  // The viewport, or the whole page with the viewport made as tall as the
  // page for a moment; a framed page through its frame.
  async screenshot({ path, fullPage = false }) {
    const { width, height } = this.size;
    const tall = fullPage ? Math.max(height, await this.evaluate(() => document.documentElement.scrollHeight)) : height;
    const scrolled = fullPage && await this.evaluate(() => {
      const at = [window.scrollX, window.scrollY];
      window.scrollTo(0, 0);
      return at;
    });
    if (tall !== height) await this.sizeWindow(Math.max(width, narrowestWindow), tall);
    let image;
    if (this.framed) {
      const frameHeight = (h) => { document.querySelector('iframe').height = String(h); };
      await this.evaluateIn(false, frameHeight, tall);
      await this.evaluate(painted);
      const frame = Object.values(await this.element('iframe', false))[0];
      image = await this.context.command('GET', `/element/${frame}/screenshot`);
      await this.evaluateIn(false, frameHeight, height);
    } else {
      await this.evaluate(painted);
      image = await this.context.command('GET', '/screenshot');
    }
    if (tall !== height) await this.sizeWindow(Math.max(width, narrowestWindow), height);
    if (scrolled) await this.evaluate((x, y) => window.scrollTo(x, y), ...scrolled);
    writeFileSync(path, Buffer.from(image, 'base64'));
  }

  emulateMediaFeatures() {
    throw new Error('WebDriver has no media emulation');
  }

  close() {
    return this.context.closePage(this);
  }
}
