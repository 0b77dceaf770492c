// The browser engines the page tests run in, one per run of node --test:
// GATECALC_ENGINE=chromium (the default), firefox or webkit. Chromium and
// Firefox are driven by puppeteer (Firefox over WebDriver BiDi), WebKit by
// webkit.mjs over W3C WebDriver. What an engine or its driver lacks is named
// in `lacks`, for the tests to skip with the reason.
import { rmSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { launchWebKit } from './webkit.mjs';

export const engine = process.env.GATECALC_ENGINE ?? 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) throw new Error(`GATECALC_ENGINE=${engine}: not chromium, firefox or webkit`);

const noCdp = 'a Chrome DevTools Protocol call, which only Chromium has';
// Each: what the tests would need, and why this engine cannot give it.
export const lacks = {
  chromium: {},
  firefox: {
    colorScheme: `the colour scheme emulation is ${noCdp}`,
    downloads: `the download events are ${noCdp}`,
    rawKeys: `a key with its character and modifiers is ${noCdp}`,
    folderPicker: 'the File System Access API exists only in Chromium',
  },
  webkit: {
    colorScheme: 'classic WebDriver has no media emulation',
    downloads: 'classic WebDriver has no downloads',
    rawKeys: 'the access key modifiers of WebKitGTK are not those of Chromium',
    pageEvents: 'classic WebDriver reports no requests or console messages; the page records them once it has loaded',
    folderPicker: 'the File System Access API exists only in Chromium',
  },
}[engine];

// Headless, with the browser language given (a BCP 47 tag, or "C" for a
// system in the C locale); closing it removes its profile folder.
export async function launchEngine({ lang, folder }) {
  let browser;
  if (engine === 'webkit') {
    browser = await launchWebKit({ lang, folder });
  } else if (engine === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: folder,
      extraPrefsFirefox: { 'intl.accept_languages': lang === 'C' ? 'en-US' : lang, 'intl.locale.requested': 'en-US' },
      env: { ...process.env, LANG: lang === 'C' ? 'C.UTF-8' : `${lang.replace('-', '_')}.UTF-8` },
    });
  } else {
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      // Chromium refuses to start as root with its sandbox; anyone else keeps it.
      // Headless, it still loads the omnibox popup's WebUI in a renderer of
      // its own at start, and that costs a few seconds of CPU per browser;
      // no test uses the browser's own UI.
      args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${folder}`,
        '--disable-features=PreloadTopChromeWebUI,WebUIOmniboxPopup,WebUIOmniboxAimPopup',
        `--lang=${lang === 'C' ? 'en-US' : lang}`],
      env: { ...process.env, LANG: lang === 'C' ? 'C.UTF-8' : `${lang.replace('-', '_')}.UTF-8`, LANGUAGE: lang },
    });
  }
  // Only WebKit reports "C" itself; the others are told it before the page's script.
  browser.pageLanguage = lang === 'C' && engine !== 'webkit' ? 'C' : null;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(folder, { recursive: true, force: true, maxRetries: 5 });
  };
  return browser;
}
