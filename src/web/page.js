// The page's script: hands the page's fields, result fields, cursor and
// message box to the core (compiled to WebAssembly) as its window services,
// runs Calculate, and then lists the files of the page's own folder; it keeps
// the Crystals section on the core's survey of the current inputs. Nothing
// here computes what the core computes.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  // In the order of the core's InputField and ResultField.
  const inputIds = ['edtXtal', 'edtIF', 'edtExpected', 'edtObserved', 'edtExpectedU', 'edtObservedU', 'lbledtDivide'];
  const resultIds = ['ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ'];
  // The link's keys for the inputs, as gatecalc-cli names them.
  const fragmentKeys = {
    xtal: 'edtXtal', if: 'edtIF', expected: 'edtExpected', observed: 'edtObserved',
    expected_uhf: 'edtExpectedU', observed_uhf: 'edtObservedU', predivider: 'lbledtDivide',
  };
  // And for a formula of one's own, which a link carries only when there is
  // one: every link without it stays as it always was.
  const formulaKeys = { formula: 'edtFormula', cycles_per_mhz: 'edtCyclesPerMHz' };
  const linkedFields = { ...fragmentKeys, ...formulaKeys };
  const startValues = Object.fromEntries(Object.values(linkedFields).map((id) => [id, $(id).defaultValue]));

  const select = $('cmbSelect');
  const button = $('btnCalculate');

  // The application's title: the page file's name up to its first ".", the
  // first character as it is and the rest in lower case.
  function applicationTitle() {
    const file = decodeURIComponent(location.pathname.slice(location.pathname.lastIndexOf('/') + 1));
    const name = file.split('.')[0];
    return name ? name[0] + name.slice(1).toLowerCase() : 'Gatecalc';
  }
  $('msgTitle').textContent = applicationTitle();

  // The decimal symbol of the browser's language, where the window takes the
  // desktop's. A language Intl refuses (WebKit reports "C" on a system in the
  // C locale) gives ".", as the window has it without a regional setting.
  function decimalSymbol() {
    let format;
    try {
      format = new Intl.NumberFormat(navigator.language);
    } catch (error) {
      if (error instanceof RangeError) return '.';
      throw error;
    }
    const part = format.formatToParts(1.5).find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  }

  // --- Message box ---------------------------------------------------------

  const box = $('msgBox');
  let closeMessage = null;
  box.addEventListener('close', () => {
    const done = closeMessage;
    closeMessage = null;
    if (done) done();
  });
  $('msgOk').addEventListener('click', () => box.close());

  // Shows the text in the modal box and resolves once it has been closed
  // (OK, Enter or Esc).
  function showMessage(text, kind) {
    return new Promise((resolve) => {
      $('msgText').textContent = text;
      if (kind) box.dataset.kind = kind;
      else delete box.dataset.kind;
      closeMessage = resolve;
      box.showModal();
      $('msgOk').focus();
    });
  }

  // --- The link: project and field texts in the fragment -------------------

  // The inputs a fragment carries, or null when it is not one of ours.
  function settingsOf(fragment) {
    const text = fragment.replace(/^#/, '');
    if (text === '') return null;
    const settings = {};
    for (const part of text.split('&')) {
      const equals = part.indexOf('=');
      if (equals < 0) return null;
      const key = part.slice(0, equals);
      let value;
      try {
        value = decodeURIComponent(part.slice(equals + 1).replace(/\+/g, ' '));
      } catch {
        return null;
      }
      if (Object.hasOwn(settings, key)) return null;
      if (key === 'project') {
        if (!/^(0|[1-9][0-9]?)$/.test(value) || Number(value) >= select.options.length) return null;
      } else if (!Object.hasOwn(linkedFields, key)) {
        return null;
      }
      settings[key] = value;
    }
    return settings;
  }

  // Puts the fragment's texts into the fields, and the start texts where it
  // has none. Like typed ones, a formula's texts reach the core with the
  // survey that follows (and with Calculate, which takes them itself).
  function applyFragment() {
    const settings = settingsOf(location.hash);
    if (!settings) return;
    select.selectedIndex = settings.project !== undefined ? Number(settings.project) : 0;
    for (const [key, id] of Object.entries(linkedFields)) {
      if (settings[key] !== undefined) $(id).value = settings[key];
      else if (key === 'predivider') $(id).value = predividerText(select.selectedIndex);
      else $(id).value = startValues[id];
    }
  }

  function updateFragment() {
    const params = new URLSearchParams();
    params.set('project', String(select.selectedIndex));
    for (const [key, id] of Object.entries(fragmentKeys)) params.set(key, $(id).value);
    if ($('edtFormula').value !== '') {
      for (const [key, id] of Object.entries(formulaKeys)) params.set(key, $(id).value);
    }
    history.replaceState(null, '', '#' + params.toString());
  }

  // --- Files ---------------------------------------------------------------

  const includeFiles = IncludeFiles.create({ list: $('fileList'), downloadAll: $('downloadAll') });
  let folderHandle = null;
  // Only Chromium's engine, on a computer, lets a page write into a folder.
  const canChooseFolder = typeof window.showDirectoryPicker === 'function';

  // The page's own folder, empty each time the page is opened: the bytes of
  // each file by name, as the core writes them. An open creates the file anew
  // and every write lands at once, so a run that stops leaves what it wrote.
  const folder = new Map();
  const openFiles = new Map();
  let lastFile = 2;
  const pageFolder = {
    open: (name) => {
      const chunks = [];
      folder.set(name, chunks);
      openFiles.set(++lastFile, chunks);
      return lastFile;
    },
    write: (fd, bytes) => openFiles.get(fd).push(bytes),
    close: (fd) => openFiles.delete(fd),
  };

  function joined(chunks) {
    const bytes = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // The files the last run wrote, in its order, with their bytes as they
  // stand in the page's folder.
  function writtenFiles(core) {
    return text(core._gatecalc_page_written_file_names()).split('\n').filter((name) => name !== '')
      .map((name) => ({ name, bytes: joined(folder.get(name)) }));
  }

  // Where the files are, in words: the folder line.
  function showFolderLine() {
    const kept = "Each run's files are kept here, in this page, until it is closed";
    let where;
    if (folderHandle) where = `, and every run that writes files writes them into the folder "${folderHandle.name}" on your computer too.`;
    else if (canChooseFolder) where = ': download them, or choose a folder on your computer for every run to write them into.';
    else where = ': download them. Chrome and Edge on a computer can write them straight into a folder; this browser cannot, so here the files are downloaded.';
    $('folderLine').textContent = kept + where;
  }

  // Writes every file of the set into the chosen folder; returns the text of
  // the failure, or null.
  async function writeIntoFolder(files) {
    let current = '';
    try {
      if ((await folderHandle.queryPermission({ mode: 'readwrite' })) !== 'granted'
          && (await folderHandle.requestPermission({ mode: 'readwrite' })) !== 'granted') {
        return `Cannot write into the folder "${folderHandle.name}": permission denied`;
      }
      for (const file of files) {
        current = file.name;
        const handle = await folderHandle.getFileHandle(file.name, { create: true });
        const writable = await handle.createWritable();
        try {
          await writable.write(file.bytes);
        } finally {
          await writable.close();
        }
      }
      return null;
    } catch (error) {
      return `Cannot write "${current}" into the folder "${folderHandle.name}": ${error.message || error.name}`;
    }
  }

  async function chooseFolder() {
    try {
      folderHandle = await window.showDirectoryPicker({ id: 'gatecalc-firmware', mode: 'readwrite' });
      showFolderLine();
    } catch (error) {
      if (error.name !== 'AbortError') await showMessage(String(error.message || error.name), 'failure');
    }
  }

  // --- The core ------------------------------------------------------------

  let core = null;
  let running = false;

  function text(pointer) {
    return core.UTF8ToString(pointer);
  }
  function predividerText(row) {
    return core ? text(core._gatecalc_page_predivider_text(row)) : '1';
  }

  // --- Crystals: the core's survey of the current inputs -------------------

  const crystals = CrystalChart.create({ choose: chooseCrystal });
  let surveyTimer = 0;

  // Surveys once the typing has paused; a run in progress surveys when it ends.
  function surveyLater() {
    clearTimeout(surveyTimer);
    $('crystals').dataset.pending = '';
    surveyTimer = setTimeout(survey, 80);
  }

  function survey() {
    if (!core || running) return;
    delete $('crystals').dataset.pending;
    const problem = takeFormula();
    const result = problem ? { refusal: problem } : JSON.parse(text(core._gatecalc_page_survey()));
    if (result.refusal) crystals.refuse(result.refusal);
    else crystals.show(result);
    // How many surveys the section has drawn.
    $('crystals').dataset.surveys = String(Number($('crystals').dataset.surveys ?? 0) + 1);
  }

  // The formula fields handed to the core for the next run or survey; the
  // problem with them, worded as gatecalc-cli words it, or ''.
  function takeFormula() {
    const problem = core.ccall('gatecalc_page_set_formula', 'string', ['string', 'string'],
      [$('edtFormula').value, $('edtCyclesPerMHz').value]);
    $('formulaProblem').textContent = problem;
    return problem;
  }

  // A chosen crystal goes into the crystal field as typed text, read with "."
  // in every language; nothing runs.
  function chooseCrystal(mhz) {
    const field = $('edtXtal');
    field.value = String(mhz);
    field.dispatchEvent(new Event('input'));
  }

  // Below 480 CSS pixels the selector cuts long captions: the whole caption
  // is shown under it.
  function showCaption() {
    $('cmbCaption').textContent = select.selectedOptions[0]?.textContent ?? '';
  }

  // What the core reads of the page; the survey needs nothing else.
  const pageReads = {
    fieldText: (field) => $(inputIds[field]).value,
    selectedRow: () => select.selectedIndex,
    currentCursor: () => (document.body.hasAttribute('data-busy') ? 1 : 0),
    decimalSymbol,
  };

  // The services of one run: the core runs to its end without waiting, so
  // every read is answered at once (nothing can change the fields before the
  // run returns) and every effect is kept, in order, for calculateAndShow. The
  // cursor reads back what the run itself last set.
  function recordingServices(effects) {
    let cursor = pageReads.currentCursor();
    return {
      ...pageReads,
      currentCursor: () => cursor,
      setCursor: (value) => {
        cursor = value;
        effects.push(() => document.body.toggleAttribute('data-busy', value === 1));
      },
      setResultField: (field, value) => effects.push(() => { $(resultIds[field]).value = value; }),
      // Lets the browser paint and handle what is queued, then goes on.
      repaint: () => effects.push(() => new Promise((resolve) => setTimeout(resolve, 0))),
      showMessage: (message) => effects.push(() => showMessage(message, null)),
    };
  }

  // One Calculate in the core, then what it showed, in its order: each message
  // waits for its OK before the next effect. An error thrown inside the core
  // goes on once what the run did before it has been shown.
  async function calculateAndShow() {
    const effects = [];
    core.pageServices = recordingServices(effects);
    let thrown = false;
    let error;
    try {
      core._gatecalc_page_calculate();
    } catch (caught) {
      thrown = true;
      error = caught;
    } finally {
      core.pageServices = pageReads;
    }
    for (const effect of effects) await effect();
    if (thrown) throw error;
  }

  // An error the run did not expect, worded as the failure box words the core's.
  function unexpectedFailureText(error) {
    const problem = `The calculation stopped: ${error instanceof Error ? `${error.name}: ${error.message}` : String(error)}`;
    try {
      return core.ccall('gatecalc_page_failure_message', 'string', ['string'], [problem]);
    } catch {
      return problem;
    }
  }

  async function btnCalculateClick() {
    if (!core || running) return; // never a second run inside a running one
    running = true;
    try {
      const problem = takeFormula();
      if (problem) {
        await showMessage(problem, 'failure');
        return;
      }
      // As the run reads them: nothing can change the fields before it returns.
      const run = includeFiles.run({
        project: $('edtFormula').value !== '' ? `formula ${$('edtFormula').value}`
          : text(core._gatecalc_page_row_name(select.selectedIndex)),
        crystal: $('edtXtal').value,
        time: new Date(),
      });
      await calculateAndShow();
      const explain = text(core._gatecalc_page_explain_text());
      $('explainText').textContent = explain;
      $('explain').hidden = explain === '';
      for (const file of writtenFiles(core)) includeFiles.written(file.name, file.bytes, run);
      includeFiles.show();
      const files = includeFiles.files();
      const failure = text(core._gatecalc_page_failure_text());
      if (failure !== '') await showMessage(failure, 'failure');
      if (folderHandle && core._gatecalc_page_files_written() > 0) {
        const problem = await writeIntoFolder(files);
        if (problem) await showMessage(core.ccall('gatecalc_page_failure_message', 'string', ['string'], [problem]), 'failure');
      }
    } catch (error) {
      // A fault of the page or a quirk of the engine: never a run that ends
      // without a word. The cursor the run may have left busy comes back.
      document.body.removeAttribute('data-busy');
      await showMessage(unexpectedFailureText(error), 'failure');
    } finally {
      running = false;
      surveyLater();
      // How many runs have ended, message boxes included.
      document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);
    }
  }

  function cmbSelectChange() {
    $('lbledtDivide').value = predividerText(select.selectedIndex);
    updateFragment();
    showCaption();
    surveyLater();
  }

  function fragmentChange() {
    applyFragment();
    showCaption();
    surveyLater();
  }

  // The core's module, compiled by core-start.js while the rest of the page
  // was read, and instantiated with the page's services.
  async function loadCore() {
    if (typeof gatecalcCoreCompiled === 'undefined' || typeof createGatecalcModule !== 'function') return null;
    const wasm = await gatecalcCoreCompiled;
    return new Promise((resolve, reject) => {
      createGatecalcModule({
        instantiateWasm: (imports, done) => {
          WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm), reject);
          return {}; // the exports come through done
        },
        pageServices: pageReads,
        pageFolder,
        print: (line) => console.log(line),
        printErr: (line) => console.error(line),
      }).then(resolve, reject);
    });
  }

  function formCreate() {
    const rows = core._gatecalc_page_row_count();
    select.replaceChildren();
    for (let row = 0; row < rows; ++row) {
      const option = document.createElement('option');
      option.value = String(row);
      option.textContent = text(core._gatecalc_page_caption(row));
      select.append(option);
    }
    select.selectedIndex = 0;
    applyFragment();
    showCaption();
    surveyLater(); // after the page is ready: Calculate need not wait for the chart
    button.disabled = false;
    button.removeAttribute('aria-describedby');
    $('pageState').hidden = true;
    performance.mark('gatecalc-ready');
    document.documentElement.dataset.ready = '';
  }

  select.addEventListener('change', cmbSelectChange);
  for (const id of Object.values(linkedFields)) {
    $(id).addEventListener('input', () => {
      updateFragment();
      surveyLater();
    });
  }
  button.addEventListener('click', btnCalculateClick);
  window.addEventListener('hashchange', fragmentChange);
  if (canChooseFolder) {
    $('btnFolder').hidden = false;
    $('btnFolder').addEventListener('click', chooseFolder);
  }
  showFolderLine();

  loadCore().then((loaded) => {
    if (!loaded) {
      performance.mark('gatecalc-ready');
      document.documentElement.dataset.ready = '';
      return;
    }
    core = loaded;
    formCreate();
  }, (error) => {
    // Calculate stays disabled, and the line under the window says why.
    const problem = `The calculator could not be started: ${error.message || error}`;
    $('pageState').textContent = problem;
    showMessage(problem, 'failure');
  });
})();
