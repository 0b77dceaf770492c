// Opens one page file in headless Chromium, from the folder it lies in, as
// whoever downloaded it would, and runs one calculation: the page must show
// the version of the gatecalc-cli given, its messages and its include files
// byte for byte, without an error or a request beyond the file itself.
//
//   node tests/web/page-file-check.mjs PAGE NATIVE-CLI
import { spawnSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { resolve } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { pathToFileURL } from 'node:url';

const [pageFile, nativeCli] = process.argv.slice(2);
if (!pageFile || !nativeCli) {
  console.error('usage: node tests/web/page-file-check.mjs PAGE NATIVE-CLI');
  process.exit(64);
}
// support.mjs reads the reference program when it is loaded.
process.env.GATECALC_CLI = resolve(nativeCli);
const { launch, openPage, setInputs, calculate, linkedFiles, runCli, folderFiles, scratchDir } = await import('./support.mjs');

function fail(text) {
  throw new Error(text);
}

const versionLine = spawnSync(process.env.GATECALC_CLI, ['--version'], { encoding: 'utf8' }).stdout.trim();
const version = versionLine.split(' ').pop();

// One VHF/UHF run: four files from two searches.
const inputs = { project: 1, xtal: '4', if: '10.7', expected: '1000000', observed: '999990' };
const args = ['--project', '1', '--xtal', '4', '--if', '10.7', '--expected', '1000000', '--observed', '999990',
  '--expected-uhf', '1000000', '--observed-uhf', '1000000'];
const folder = scratchDir('page-file-cli');
const browser = await launch();
try {
  const url = pathToFileURL(resolve(pageFile)).href;
  const { page, requests, errors } = await openPage(browser, url);
  const shownVersion = await page.$eval('#version', (line) => line.textContent);
  if (shownVersion !== `Gatecalc ${version}`) fail(`shows "${shownVersion}", gatecalc-cli says "${versionLine}"`);
  await setInputs(page, inputs);
  const messages = (await calculate(page)).map((message) => message.text);
  const pageFiles = await linkedFiles(page);
  const { report } = runCli(args, folder);
  const cliFiles = folderFiles(folder);
  if (!isDeepStrictEqual(messages, report.messages)) fail(`messages ${JSON.stringify(messages)}, gatecalc-cli's ${JSON.stringify(report.messages)}`);
  if (Object.keys(cliFiles).length === 0) fail('gatecalc-cli wrote no file');
  if (!isDeepStrictEqual(pageFiles, cliFiles)) {
    fail(`the files ${Object.keys(pageFiles).join(' ')} differ from gatecalc-cli's ${Object.keys(cliFiles).join(' ')}`);
  }
  const pageErrors = await errors();
  if (pageErrors.length > 0) fail(`errors: ${pageErrors.join('; ')}`);
  const others = (await requests()).filter((request) => request !== url && !/^(data|blob):/.test(request));
  if (others.length > 0) fail(`requests: ${others.join(' ')}`);
  console.log(`page-file-check: ${pageFile}: "${shownVersion}", ${Object.keys(pageFiles).join(' ')} as gatecalc-cli writes them`);
} catch (error) {
  console.error(`page-file-check: ${pageFile}: ${error.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
