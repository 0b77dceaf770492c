// The "Include files" section: the page's folder of include files, each file
// with the run of Calculate that wrote it last. The files are listed by run,
// the latest first; a run whose files a later run has not all written again
// is marked as earlier, in words. "Download all" holds the latest run's set,
// the files that belong together: a file an earlier run left would mix two
// runs' counters in one firmware.
'use strict';

const IncludeFiles = (() => {
  function html(tag, text, parent) {
    const element = document.createElement(tag);
    if (text !== undefined) element.textContent = text;
    parent?.append(element);
    return element;
  }

  // A run's time as the browser's language writes a time of day. A language
  // Intl refuses (WebKit reports "C" on a system in the C locale) gives the
  // engine's own.
  function timeText(time) {
    let format;
    try {
      format = new Intl.DateTimeFormat(navigator.language, { timeStyle: 'medium' });
    } catch (error) {
      if (!(error instanceof RangeError)) throw error;
      format = new Intl.DateTimeFormat(undefined, { timeStyle: 'medium' });
    }
    return format.format(time);
  }

  function create({ list, downloadAll }) {
    const folder = new Map(); // name -> { bytes, run }
    let runCount = 0;
    let latest = null; // the last run that wrote a file
    let links = [];

    // A run of Calculate as the user started it: the project's name, the
    // crystal text exactly as typed, and the time.
    function run({ project, crystal, time }) {
      runCount += 1;
      return { id: `run${runCount}`, order: runCount, project, crystal, time };
    }

    // The file NAME, with these bytes, written by the run given.
    function written(name, bytes, by) {
      folder.set(name, { bytes, run: by });
      latest = by;
    }

    // Every file of the folder, by name: [{ name, bytes }].
    function files() {
      return [...folder.keys()].sort().map((name) => ({ name, bytes: folder.get(name).bytes }));
    }

    // The files the run given wrote and no later run has written again.
    function filesOf(owner) {
      return files().filter((file) => folder.get(file.name).run === owner);
    }

    function link(bytes, type) {
      const url = URL.createObjectURL(new Blob([bytes], { type }));
      links.push(url);
      return url;
    }

    // "Latest run, 7:41:27 PM: All LED, Xtal 4 MHz"
    function runLabel(shown, parent) {
      const label = html('p', undefined, parent);
      label.id = shown.id;
      label.className = 'runLabel';
      html('strong', shown === latest ? 'Latest run' : 'Earlier run', label);
      label.append(', ');
      const time = html('time', timeText(shown.time), label);
      time.dateTime = shown.time.toISOString();
      label.append(`: ${shown.project}, Xtal `);
      html('span', shown.crystal, label).className = 'typed';
      label.append(' MHz');
      return label;
    }

    function show() {
      for (const url of links) URL.revokeObjectURL(url);
      links = [];
      const runs = [...new Set([...folder.values()].map((file) => file.run))].sort((a, b) => b.order - a.order);
      list.replaceChildren();
      for (const shown of runs) {
        const group = html('div', undefined, list);
        group.className = shown === latest ? 'run' : 'run earlier';
        group.setAttribute('role', 'group');
        group.setAttribute('aria-labelledby', shown.id);
        runLabel(shown, group);
        const items = html('ul', undefined, group);
        for (const file of filesOf(shown)) {
          const item = html('li', undefined, items);
          const anchor = html('a', file.name, item);
          anchor.href = link(file.bytes, 'application/octet-stream');
          anchor.download = file.name;
          anchor.setAttribute('aria-describedby', shown.id);
          item.append(` (${file.bytes.length} bytes)`);
        }
      }
      downloadAll.hidden = folder.size === 0;
      if (folder.size === 0) {
        downloadAll.removeAttribute('href');
        return;
      }
      const zip = fflate.zipSync(Object.fromEntries(filesOf(latest).map((f) => [f.name, f.bytes])), { level: 6 });
      downloadAll.href = link(zip, 'application/zip');
      downloadAll.textContent = runs.length > 1 ? 'Download all of the latest run' : 'Download all';
    }

    return { run, written, files, show };
  }

  return { create };
})();
