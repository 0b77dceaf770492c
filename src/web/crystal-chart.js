// The Crystals section: draws the core's survey of the standard crystals as
// a chart (one mark per crystal over a logarithmic frequency axis, a band per
// pass over the unbroken range of crystals it meets, a line at the typed
// crystal) and as a table. It only arranges what the survey holds; choosing a mark hands its
// frequency to the page.
'use strict';

const CrystalChart = (() => {
  const $ = (id) => document.getElementById(id);
  const svgNs = 'http://www.w3.org/2000/svg';
  const axisMHz = { low: 0.5, high: 20 };
  const ticksMHz = [0.5, 1, 2, 5, 10, 20];
  // The lanes of the marks, top to bottom: found, by the largest gate error of
  // the crystal's passes, and then the crystals without counters.
  const lanes = [
    { key: 'exact', label: 'exact', below: 0 },
    { key: 'under1', label: 'under 1 ppm', below: 1 },
    { key: 'under10', label: 'under 10 ppm', below: 10 },
    { key: 'more', label: '10 ppm or more', below: Infinity },
    { key: 'none', label: 'no counters' },
  ];
  const passNames = { led: 'LED pass', uhf: 'UHF pass', lcd: 'LCD pass' };
  const bandHeight = 18;
  const rowHeight = 15; // of one row of marks
  const lanePad = 12;
  const markGap = 12; // marks closer than this in one lane go on rows of their own

  function svg(tag, attributes, parent) {
    const element = document.createElementNS(svgNs, tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
    parent?.append(element);
    return element;
  }

  function html(tag, text, parent) {
    const element = document.createElement(tag);
    if (text !== undefined) element.textContent = text;
    parent?.append(element);
    return element;
  }

  // The mark's shape, centred on 0,0: a disc where every pass found counters,
  // a cross where one did not.
  function markShape(found, parent) {
    if (found) return svg('circle', { class: 'shape', r: 5.5 }, parent);
    return svg('path', { class: 'shape', d: 'M-5,-5 L5,5 M5,-5 L-5,5' }, parent);
  }

  const passName = (pass) => passNames[pass.kind] ?? pass.kind;
  // Why the crystal has no passes, or not all of them: a failure, or the
  // refusal of a typed crystal; null when it has none.
  const problemOf = (crystal) => crystal.failure ?? crystal.refusal ?? null;
  const allFound = (crystal) => problemOf(crystal) === null && crystal.passes.length > 0
    && crystal.passes.every((pass) => pass.found);

  function laneOf(crystal) {
    if (!allFound(crystal)) return lanes.at(-1);
    const worst = Math.max(...crystal.passes.map((pass) => Math.abs(pass.gate_error_ppm ?? Infinity)));
    return lanes.find((lane) => (lane.below === 0 ? worst === 0 : worst < lane.below));
  }

  // A gate error in ppm as the chart and the table give it: three significant
  // digits, whole from 999.5 on (where three digits would round up to an
  // exponent), a dash for a pass without a gate.
  function ppmText(ppm) {
    if (ppm === null) return '\u2013';
    if (ppm === 0) return '0';
    const size = Math.abs(ppm);
    return (ppm > 0 ? '+' : '\u2212') + (size >= 999.5 ? size.toFixed(0) : size.toPrecision(3));
  }

  const counterNames = (kind) => (kind === 'lcd' ? ['T1', 'T2', 'T3', 'T4', 'Z'] : ['T1', 'T2', 'T3', 'Z']);

  function countersText(pass) {
    if (!pass.counters) return 'no counters';
    return counterNames(pass.kind).map((name) => `${name}=${pass.counters[name]}`).join(' ');
  }

  // What a screen reader says of a mark: crystal, outcome, error.
  function markLabel(crystal) {
    const name = `${crystal.mhz} MHz${crystal.typed ? ' (typed)' : ''}`;
    if (problemOf(crystal) !== null) return `${name}: ${problemOf(crystal)}`;
    const outcome = allFound(crystal) ? 'counters found'
      : `no counters for the ${crystal.passes.filter((p) => !p.found).map(passName).join(' and the ')}`;
    const errors = crystal.passes.map((p) => (crystal.passes.length > 1 ? `${passName(p)} ` : '')
      + `${ppmText(p.gate_error_ppm)} ppm`);
    return `${name}: ${outcome}, gate error ${errors.join(', ')}`;
  }

  // The tooltip's lines: the crystal, then each pass's counters and error.
  function tipLines(crystal) {
    const lines = [`${crystal.mhz} MHz${crystal.typed ? ' (typed)' : ''}`];
    for (const pass of crystal.passes) {
      // The gate time to ten digits, enough to show an error of 0.01 ppm.
      const seconds = Number(pass.gate_seconds.toPrecision(10));
      lines.push(`${passName(pass)}: ${countersText(pass)}, gate ${seconds} s, ${ppmText(pass.gate_error_ppm)} ppm`);
    }
    if (problemOf(crystal) !== null) lines.push(problemOf(crystal));
    return lines;
  }

  // The passes of the survey, in order, each with the range of crystals it
  // meets (the same in every crystal's pass: it depends on the ratio only).
  function passesOf(survey) {
    const passes = new Map();
    for (const crystal of survey.crystals) {
      for (const pass of crystal.passes) if (!passes.has(pass.kind)) passes.set(pass.kind, pass);
    }
    return [...passes.values()];
  }

  function create({ choose }) {
    const chart = $('crystalChart');
    const plot = $('crystalPlot');
    const tip = $('crystalTip');
    let shown = null; // the survey drawn last
    let drawnWidth = 0;

    // Where things go at this width: the names of bands and lanes left of the
    // plot, or, on a narrow screen, above their row.
    function layoutFor(width) {
      const narrow = width < 440;
      return { width, narrow, left: narrow ? 10 : 104, right: 14 };
    }

    function xOf(mhz, layout) {
      const span = layout.width - layout.left - layout.right;
      const share = Math.log(mhz / axisMHz.low) / Math.log(axisMHz.high / axisMHz.low);
      return layout.left + share * span;
    }
    // A row's name, left of the row or above it; returns the height it takes above.
    function rowName(text, y, height, layout, parent) {
      const at = layout.narrow ? { x: layout.left - 4, y: y + 11, 'text-anchor': 'start' }
        : { x: layout.left - 8, y: y + height / 2 + 4, 'text-anchor': 'end' };
      svg('text', at, parent).textContent = text;
      return layout.narrow ? 13 : 0;
    }
    const onAxis = (crystal) => crystal.xtal_mhz >= axisMHz.low && crystal.xtal_mhz <= axisMHz.high;

    // Places each mark of a lane on the first row where it keeps its distance
    // from the mark before it; returns the rows used.
    function stagger(marks) {
      const rowEnds = [];
      for (const mark of marks.sort((a, b) => a.x - b.x)) {
        let row = rowEnds.findIndex((end) => mark.x - end >= markGap);
        if (row < 0) row = rowEnds.push(-Infinity) - 1;
        rowEnds[row] = mark.x;
        mark.row = row;
      }
      return Math.max(rowEnds.length, 1);
    }

    function showTip(mark, crystal) {
      tip.replaceChildren(...tipLines(crystal).map((line) => html('div', line)));
      tip.hidden = false;
      const area = plot.getBoundingClientRect();
      const at = mark.getBoundingClientRect();
      const left = Math.min(Math.max(at.left + at.width / 2 - area.left - tip.offsetWidth / 2, 0),
        plot.clientWidth - tip.offsetWidth);
      tip.style.left = `${Math.max(left, 0)}px`;
      // Below a mark in the chart's upper half, above one in its lower half.
      const above = at.top - area.top - tip.offsetHeight - 6;
      const upper = at.top + at.height / 2 - area.top < plot.clientHeight / 2;
      tip.style.top = `${upper || above < 0 ? at.bottom - area.top + 6 : above}px`;
    }
    const hideTip = () => { tip.hidden = true; };

    function drawMark(crystal, x, y, parent) {
      const found = allFound(crystal);
      const mark = svg('g', {
        class: `mark ${laneOf(crystal).key}${crystal.typed ? ' typed' : ''}`,
        transform: `translate(${x.toFixed(1)},${y.toFixed(1)})`,
        tabindex: 0, role: 'button', 'aria-label': markLabel(crystal),
        'data-mhz': crystal.mhz, 'data-found': String(found),
      }, parent);
      svg('circle', { class: 'hit', r: 8 }, mark);
      markShape(found, mark);
      const chosen = (event) => {
        event.preventDefault();
        choose(crystal.mhz);
      };
      mark.addEventListener('click', chosen);
      mark.addEventListener('keydown', (event) => { if (event.key === 'Enter' || event.key === ' ') chosen(event); });
      for (const type of ['mouseenter', 'focus']) mark.addEventListener(type, () => showTip(mark, crystal));
      for (const type of ['mouseleave', 'blur']) mark.addEventListener(type, hideTip);
    }

    function drawAxis(layout, top) {
      const axis = svg('g', { class: 'axis' }, chart);
      svg('line', { x1: xOf(axisMHz.low, layout), x2: xOf(axisMHz.high, layout), y1: top, y2: top }, axis);
      for (const mhz of ticksMHz) {
        const x = xOf(mhz, layout);
        svg('line', { x1: x, x2: x, y1: top, y2: top + 5 }, axis);
        svg('text', { x, y: top + 17, 'text-anchor': 'middle' }, axis).textContent = String(mhz);
      }
      const middle = (xOf(axisMHz.low, layout) + xOf(axisMHz.high, layout)) / 2;
      svg('text', { x: middle, y: top + 32, 'text-anchor': 'middle' }, axis).textContent = 'crystal [MHz]';
      return top + 38;
    }

    function draw(survey, width) {
      const focused = document.activeElement?.closest?.('#crystalChart .mark')?.dataset.mhz;
      hideTip();
      chart.replaceChildren();
      const layout = layoutFor(width);
      let y = 6;
      // A band per pass over the range of crystals it meets.
      for (const pass of passesOf(survey)) {
        const band = svg('g', { class: `band ${pass.kind}` }, chart);
        const top = y + rowName(passName(pass), y, bandHeight, layout, band);
        const range = pass.crystal_mhz;
        if (range && range.max >= axisMHz.low && range.min <= axisMHz.high) {
          const from = xOf(Math.max(range.min, axisMHz.low), layout);
          const to = xOf(Math.min(range.max, axisMHz.high), layout);
          svg('rect', { x: from, y: top + 3, width: Math.max(to - from, 1), height: bandHeight - 6 }, band);
        }
        y = top + bandHeight;
      }
      // The lanes: their backgrounds and names, the typed crystal's line
      // over them, and the marks on top.
      const laneMarks = new Map(lanes.map((lane) => [lane.key, []]));
      for (const crystal of survey.crystals) {
        if (onAxis(crystal)) laneMarks.get(laneOf(crystal).key).push({ crystal, x: xOf(crystal.xtal_mhz, layout) });
      }
      const backs = svg('g', { class: 'lanes' }, chart);
      const typedLine = svg('g', { class: 'typedLine' }, chart);
      for (const lane of lanes) {
        const marks = laneMarks.get(lane.key);
        const markRows = stagger(marks) * rowHeight + lanePad;
        const nameHeight = layout.narrow ? 13 : 0;
        svg('rect', { class: 'laneBack', x: layout.left - 6, y, width: width - layout.left - layout.right + 12,
          height: nameHeight + markRows }, backs);
        const top = y + rowName(lane.label, y, markRows, layout, backs);
        const group = svg('g', { class: `lane ${lane.key}` }, chart);
        for (const mark of marks) drawMark(mark.crystal, mark.x, top + lanePad / 2 + (mark.row + 0.5) * rowHeight, group);
        y = top + markRows;
      }
      const typed = survey.crystals.find((crystal) => crystal.typed);
      if (typed && onAxis(typed)) {
        const x = xOf(typed.xtal_mhz, layout);
        svg('line', { x1: x, x2: x, y1: 2, y2: y }, typedLine);
      }
      const height = drawAxis(layout, y + 4);
      chart.setAttribute('viewBox', `0 0 ${width} ${height}`);
      chart.setAttribute('width', String(width));
      chart.setAttribute('height', String(height));
      drawnWidth = width;
      if (focused !== undefined) chart.querySelector(`.mark[data-mhz="${CSS.escape(focused)}"]`)?.focus({ preventScroll: true });
    }

    function drawLegend(survey) {
      const legend = $('crystalLegend');
      legend.replaceChildren();
      const key = (found, text) => {
        const item = html('span', undefined, legend);
        item.className = 'key';
        const icon = svg('svg', { width: 14, height: 14, viewBox: '-7 -7 14 14', 'aria-hidden': 'true' }, item);
        svg('g', { class: `mark ${found ? 'under1' : 'none'}` }, icon).append(markShape(found));
        item.append(text);
      };
      key(true, 'counters found, in the lane of the gate error');
      key(false, 'no counters');
      const bands = passesOf(survey).map((pass) => `${passName(pass)} ${pass.crystal_mhz
        ? `${pass.crystal_mhz.min} to ${pass.crystal_mhz.max} MHz` : 'none from 0.5 to 20 MHz'}`);
      if (bands.length > 0) html('span', `Bands: the unbroken range of crystals each pass meets (${bands.join('; ')}).`, legend);
      const typed = survey.crystals.find((crystal) => crystal.typed);
      if (typed) {
        html('span', onAxis(typed) ? `Dashed line: the typed crystal, ${typed.mhz} MHz.`
          : `The typed crystal, ${typed.mhz} MHz, lies outside 0.5 to 20 MHz.`, legend);
      }
    }

    function fillTable(survey) {
      const passes = passesOf(survey);
      const head = html('tr');
      html('th', 'Crystal [MHz]', head).scope = 'col';
      for (const pass of passes) {
        html('th', `${passName(pass)} ${counterNames(pass.kind).join(' ')}`, head).scope = 'col';
        html('th', `${passName(pass)} gate error [ppm]`, head).scope = 'col';
      }
      if (passes.length === 0) html('th', 'Outcome', head).scope = 'col';
      $('crystalTable').tHead.replaceChildren(head);
      const rows = survey.crystals.map((crystal) => {
        const row = html('tr');
        row.dataset.mhz = crystal.mhz;
        if (crystal.typed) row.className = 'typed';
        const name = html('th', crystal.mhz, row);
        name.scope = 'row';
        if (crystal.typed) html('span', ' (typed)', name);
        // The passes it has; its failure or refusal in one cell over the others.
        let problemCell = null;
        for (const { kind } of passes) {
          const pass = crystal.passes.find((p) => p.kind === kind);
          if (!pass) {
            if (problemCell) problemCell.colSpan += 2;
            else (problemCell = html('td', problemOf(crystal) ?? '', row)).colSpan = 2;
            continue;
          }
          problemCell = null;
          html('td', pass.counters ? counterNames(kind).map((name) => pass.counters[name]).join(' ') : 'none', row)
            .className = 'counters';
          const error = html('td', undefined, row);
          if (pass.gate_error_ppm === null) error.textContent = ppmText(null);
          else html('data', ppmText(pass.gate_error_ppm), error).value = String(pass.gate_error_ppm);
        }
        if (passes.length === 0) html('td', problemOf(crystal) ?? '', row);
        return row;
      });
      $('crystalTable').tBodies[0].replaceChildren(...rows);
    }

    function show(survey) {
      shown = survey;
      $('crystalsRefused').textContent = '';
      $('crystals').classList.remove('refused');
      fillTable(survey);
      drawLegend(survey);
      draw(survey, plot.clientWidth);
    }

    // A survey the core refused: its message instead of chart and table.
    function refuse(message) {
      shown = null;
      $('crystalsRefused').textContent = message;
      $('crystals').classList.add('refused');
      hideTip();
      chart.replaceChildren();
      $('crystalLegend').replaceChildren();
      $('crystalTable').tHead.replaceChildren();
      $('crystalTable').tBodies[0].replaceChildren();
    }

    new ResizeObserver(() => {
      if (shown && plot.clientWidth !== drawnWidth) draw(shown, plot.clientWidth);
    }).observe(plot);

    return { show, refuse };
  }

  return { create, ppmText };
})();
