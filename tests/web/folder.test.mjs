// "Write into a folder…" on a folder of the origin-private file system (a
// page from file:// may not have one, so the page is served from 127.0.0.1):
// every run that writes files writes the whole set there, and a folder that
// cannot be written is a failure message.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, test } from 'node:test';
import {
  calculate, downloadFiles, folderFiles, lacks, launch, openPage, runCli, scratchDir, servePage, setInputs,
} from './support.mjs';

let browser;
let server;
let cliFolder;
before(async () => {
  if (lacks.folderPicker) return;
  browser = await launch();
  server = await servePage();
  cliFolder = scratchDir('cli-folder');
});
after(async () => {
  await browser?.close();
  server?.close();
  rmSync(cliFolder, { recursive: true, force: true });
});

// The files of the private folder "firmware", read back by the page.
async function privateFolderFiles(page) {
  const files = await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const folder = await root.getDirectoryHandle('firmware');
    const result = {};
    for await (const [name, handle] of folder.entries()) {
      result[name] = [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
    }
    return result;
  });
  return Object.fromEntries(Object.keys(files).sort().map((name) => [name, Buffer.from(files[name])]));
}

test('every run that writes files writes the whole set into the chosen folder', { skip: lacks.folderPicker }, async () => {
  const { page, requests } = await openPage(browser, server.url);
  // The folder picker answers with a folder of the private file system, which
  // holds an older file of the firmware that no run writes.
  await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const folder = await root.getDirectoryHandle('firmware', { create: true });
    const old = await (await folder.getFileHandle('counter.asm', { create: true })).createWritable();
    await old.write('; the firmware\r\n');
    await old.close();
    window.showDirectoryPicker = async () => folder;
  });
  assert.equal(await page.$eval('#btnFolder', (b) => b.hidden), false);
  await page.click('#btnFolder');
  await page.waitForFunction(() => document.getElementById('folderLine').textContent.endsWith(
    ', and every run that writes files writes them into the folder "firmware" on your computer too.'));

  await setInputs(page, { project: 1, xtal: '4' });
  await calculate(page);
  runCli(['--project', '1', '--xtal', '4'], cliFolder);
  const expected = folderFiles(cliFolder);
  assert.deepEqual(await downloadFiles(page), expected);
  assert.deepEqual(await privateFolderFiles(page),
    { 'counter.asm': Buffer.from('; the firmware\r\n'), ...expected });

  // A refusal writes no file: nothing is written into the folder either.
  await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    await (await root.getDirectoryHandle('firmware')).removeEntry('iftable.inc');
  });
  await setInputs(page, { xtal: '' });
  assert.deepEqual((await calculate(page)).map((m) => m.text), ['Xtal frequency cant be empty!']);
  assert.equal((await privateFolderFiles(page))['iftable.inc'], undefined);

  // The folder has gone: the run's own messages, then the failure to write.
  await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry('firmware', { recursive: true });
  });
  await setInputs(page, { project: 0, xtal: '4' });
  const shown = await calculate(page);
  assert.equal(shown.length, 2);
  assert.deepEqual(shown[0], { text: 'Calculation was completed, include files were created...\n'
    + '            Now you can start compilation.', failure: false, busy: true });
  assert.equal(shown[1].failure, true);
  assert.match(shown[1].text, /^Cannot write "iftable.inc" into the folder "firmware": .+/);
  assert.deepEqual((await requests()).filter((url) => !url.startsWith(server.url.split('#')[0])), []);
  await page.close();
});
