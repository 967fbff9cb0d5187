// The page viewer: shows one web export of the project's "web" folder (view.html#PAGE) and runs
// it the way the export expects. Each script of the export belongs to the object that holds it
// and is reached as window[object] (object._onclick(), panel._ontaskview()); the object's
// variables are its members (tank.level). The export's main_taskview runs after every poll of
// the page's values and ends with Draw_All(window[root_obj_id]), which shows the values in the
// texts bound to variables. Writes go to the server, which refuses them without a login.
'use strict';

(() => {
  // Time between the end of one poll of the page's values and the next; main_taskview runs once
  // per poll.
  const kPollPeriod = 250;
  // While the server does not answer, the wait before the next try starts here and doubles up
  // to the longest.
  const kRetryFirst = 1000;
  const kRetryLongest = 30000;
  // The SVG namespace, for the shapes the viewer draws itself.
  const kSvg = 'http://www.w3.org/2000/svg';
  // The event handlers an object's script may define, and the DOM events that call them.
  const kEventHandlers = {
    _onclick: 'click',
    _onmouseover: 'mouseover',
    _onmouseout: 'mouseout',
    _onmousedown: 'mousedown',
    _onmouseup: 'mouseup',
    _onmousemove: 'mousemove',
    _onmousewheel: 'wheel',
    _onfocusin: 'focusin',
    _onfocusout: 'focusout',
    _onactivate: 'DOMActivate',
  };

  const pageName = decodeURIComponent(location.hash.slice(1));
  // The page's values as the server last sent them: picture value name to text.
  const values = new Map();
  // The data type of each value, from the export's variable and pin elements.
  const types = new Map();
  const holders = new Map();
  let rootElement = null;

  function Notice(text) {
    document.getElementById('qm-notice').textContent = text;
  }

  // printf's %g: precision significant digits, trailing zeros dropped, the exponent form for
  // exponents below -4 or from the precision on.
  function FormatG(number, precision, keepZeros) {
    if (!Number.isFinite(number))
      return Number.isNaN(number) ? 'nan' : number < 0 ? '-inf' : 'inf';
    const digits = precision === 0 ? 1 : precision;
    const [, exponentText] = number.toExponential(digits - 1).split('e');
    const exponent = Number(exponentText);
    const strip = (text) => keepZeros || !text.includes('.') ? text
                                                              : text.replace(/\.?0+$/, '');
    if (exponent < -4 || exponent >= digits) {
      const [mantissa] = number.toExponential(digits - 1).split('e');
      const sign = exponent < 0 ? '-' : '+';
      return strip(mantissa) + 'e' + sign + String(Math.abs(exponent)).padStart(2, '0');
    }
    return strip(number.toFixed(Math.max(digits - 1 - exponent, 0)));
  }

  // A value's text as the program shows it in a text without a format: numbers as "%g" (the
  // server sends floats as "%f"), the rest as sent.
  function PlainText(name, text) {
    const type = types.get(name) || '';
    if ((type === 'float' || type === 'double') && text.trim() !== '' &&
        !Number.isNaN(Number(text)))
      return FormatG(Number(text), 6, false);
    return text;
  }

  // A value's text as the script sees it: a number, a bool or the text itself.
  function ScriptValue(name, text) {
    if (text === undefined)
      return undefined;
    const type = types.get(name) || '';
    if (type === 'string')
      return text;
    if (type === 'bool' || text === 'TRUE' || text === 'FALSE')
      return text === 'TRUE' || text === '1' || text === 'true';
    const number = Number(text);
    return type !== '' || (text.trim() !== '' && !Number.isNaN(number)) ? number : text;
  }

  // The server's name of a variable as a script writes it: "object.variable" for a symbol's pin,
  // the bare name for a page variable (owned by the page's root or by the object whose script
  // uses it).
  function ValueName(path) {
    // A "#" in front is the page's way of naming a bound variable.
    const name = String(path).replaceAll('"', '').trim().replace(/^#/, '');
    if (values.has(name) || types.has(name))
      return name;
    const dot = name.lastIndexOf('.');
    return dot >= 0 ? name.slice(dot + 1) : name;
  }

  // Whether the server refused a write for want of a login, and no one has logged in since.
  let writesRefused = false;
  // Whether main_taskview runs: its writes wait for a login once one was refused, so that the
  // page does not ask the server four times a second for what it refuses.
  let inTaskView = false;

  function ShowWriteState(code) {
    document.getElementById('qm-state').textContent = code;
    writesRefused = code === 'CODE_LOGIN_REQUIRED';
    if (code === 'CODE_LOGIN_REQUIRED') {
      QmSession.forget();
      Notice('Log in to change values.');
    } else if (code === 'RESULT_OK') {
      Notice('');
    }
  }

  // Asks the server to write a page value; the next poll shows what it holds.
  async function WriteValue(name, value) {
    const query =
        QmSession.form([['page', pageName], ['variable', name], ['value', String(value)]]);
    const answer = await QmSession.reply(await fetch('/setvalue?' + query));
    ShowWriteState(answer.RESULT_CODE || answer.RESULT);
    return answer.RESULT;
  }

  // The script functions of the export.
  function GetValue(path) {
    const name = ValueName(path);
    return ScriptValue(name, values.get(name));
  }

  // Names that a script tried to write a number to that is none (a value not read yet, a
  // division by zero): reported once each, never written.
  const refusedWrites = new Set();

  function SetValue(path, value) {
    const name = ValueName(path);
    if (typeof value === 'number' && !Number.isFinite(value)) {
      if (!refusedWrites.has(name)) {
        refusedWrites.add(name);
        console.error(`${name} is not written: ${value} is no number`);
      }
      return Promise.resolve('FAIL');
    }
    if (inTaskView && writesRefused && !QmSession.user())
      return Promise.resolve('FAIL');
    const text = typeof value === 'boolean' ? (value ? 'TRUE' : 'FALSE') : value;
    return WriteValue(name, text);
  }

  // The element a script's attribute path names: ids separated by "." (an object, then shapes
  // inside it), the last part the attribute; null when an id is not on the page.
  function AttributeTarget(path) {
    const parts = String(path).split('.');
    const attribute = parts.pop();
    let element = null;
    for (const id of parts) {
      const scope = element || rootElement;
      if (!scope)
        return null;
      element = scope.id === id ? scope : scope.querySelector('#' + CSS.escape(id));
      if (!element)
        return null;
    }
    return element && attribute ? { element, attribute } : null;
  }

  function SetAttribute(path, value) {
    const target = AttributeTarget(path);
    if (!target)
      return false;
    if (target.attribute === 'text')
      target.element.textContent = String(value);
    else
      target.element.setAttribute(target.attribute, String(value));
    return true;
  }

  function GetAttribute(path) {
    const target = AttributeTarget(path);
    if (!target)
      return '';
    return target.attribute === 'text' ? target.element.textContent
                                       : target.element.getAttribute(target.attribute) || '';
  }

  function PrintMessage(...text) {
    console.log(text.join(' '));
  }

  // Runs one of an object's functions; a failing script must not stop the others or the drawing.
  function Guarded(owner, name, run) {
    return (...args) => {
      try {
        return run(...args);
      } catch (error) {
        console.error(`${owner}.${name}: ${error.message}`);
        return undefined;
      }
    };
  }

  // The object window[owner]: its script functions, and its variables as members.
  function HolderOf(owner) {
    if (holders.has(owner))
      return holders.get(owner).proxy;
    const functions = {};
    const proxy = new Proxy(functions, {
      get(target, key) {
        if (typeof key !== 'string')
          return undefined;
        if (key in target)
          return target[key];
        if (key === 'element')
          return document.getElementById(owner);
        const own = owner + '.' + key;
        if (values.has(own) || types.has(own))
          return ScriptValue(own, values.get(own));
        if (values.has(key) || types.has(key))
          return ScriptValue(key, values.get(key));
        // An event or task-view handler the object's script does not define does nothing.
        return key.startsWith('_on') ? () => undefined : undefined;
      },
      set(target, key, value) {
        if (typeof value === 'function') {
          target[key] = value;
          return true;
        }
        const own = owner + '.' + key;
        SetValue(values.has(own) || types.has(own) ? own : key, value);
        return true;
      },
    });
    holders.set(owner, { functions, proxy });
    // An id may be a name the window holds itself (location, top): such an object keeps its name
    // only in the holders.
    const taken = owner in window && !(window[owner] instanceof Element);
    if (!taken)
      window[owner] = proxy;
    else
      console.error(`the object "${owner}" has the name of a window member`);
    return proxy;
  }

  // An object's script: its functions become the holder's members, and its event handlers
  // listen on the object's element.
  function LoadObjectScript(owner, text) {
    const names = [...text.matchAll(/function\s+([A-Za-z_$][\w$]*)\s*\(/g)].map((m) => m[1]);
    const list = names.map((n) => `${JSON.stringify(n)}: typeof ${n} === 'function' ? ${n} : null`);
    let functions = {};
    try {
      functions = new Function(`${text}\nreturn { ${list.join(', ')} };`)();
    } catch (error) {
      console.error(`the script of ${owner} does not load: ${error.message}`);
      return;
    }
    const holder = HolderOf(owner);
    for (const [name, run] of Object.entries(functions))
      if (run)
        holder[name] = Guarded(owner, name, run);
    const element = document.getElementById(owner);
    if (element === null)
      return;
    for (const [handler, event] of Object.entries(kEventHandlers))
      if (functions[handler])
        element.addEventListener(event, () => holder[handler]());
  }

  // The value formats of bound texts: printf's conversions with flags, width and precision.
  function FormatValue(format, text) {
    if (!format)
      return text;
    return format.replace(/%([-+ 0#]*)(\d*)(?:\.(\d+))?([diufFeEgGxXsc%])/g,
                          (all, flags, width, precision, conversion) => {
      if (conversion === '%')
        return '%';
      const number = Number(text === 'TRUE' ? 1 : text === 'FALSE' ? 0 : text);
      let out;
      switch (conversion) {
      case 'd': case 'i': case 'u':
        out = Number.isNaN(number) ? text : String(Math.trunc(number));
        break;
      case 'f': case 'F':
        out = Number.isNaN(number) ? text :
                                     number.toFixed(precision === undefined ? 6 : +precision);
        break;
      case 'e': case 'E':
        out = Number.isNaN(number) ? text :
                                     number.toExponential(precision === undefined ? 6 : +precision);
        out = out.replace(/e([+-])(\d)$/, 'e$10$2');
        if (conversion === 'E')
          out = out.toUpperCase();
        break;
      case 'g': case 'G':
        out = Number.isNaN(number) ? text :
                                     FormatG(number, precision === undefined ? 6 : +precision,
                                             flags.includes('#'));
        if (conversion === 'G')
          out = out.toUpperCase();
        break;
      case 'x': case 'X':
        out = Number.isNaN(number) ? text : Math.trunc(number).toString(16);
        if (conversion === 'X')
          out = out.toUpperCase();
        break;
      default:
        out = precision === undefined ? text : text.slice(0, +precision);
      }
      if (flags.includes('+') && conversion !== 's' && !out.startsWith('-'))
        out = '+' + out;
      const width_ = Number(width || 0);
      if (out.length < width_) {
        if (flags.includes('-'))
          out = out.padEnd(width_);
        else if (flags.includes('0') && conversion !== 's' && /^[+-]?[0-9]/.test(out))
          out = out[0] === '+' || out[0] === '-' ? out[0] + out.slice(1).padStart(width_ - 1, '0')
                                                 : out.padStart(width_, '0');
        else
          out = out.padStart(width_);
      }
      return out;
    });
  }

  // Shows the page's values in every text bound to a variable ("#" and its name).
  function Draw_All(root) {
    const element = root instanceof Element ? root : rootElement;
    if (!element)
      return;
    for (const text of element.querySelectorAll('text[variable]')) {
      const bound = text.getAttribute('variable');
      if (!bound.startsWith('#'))
        continue;
      const name = ValueName(bound.slice(1));
      if (!values.has(name))
        continue;
      const format = text.getAttribute('variable-format');
      text.textContent = format ? FormatValue(format, values.get(name))
                                : PlainText(name, values.get(name));
    }
    DrawTrends();
  }

  // The wait before the next try while the server does not answer; 0 while it does.
  let retryDelay = 0;

  async function Poll() {
    let next = kPollPeriod;
    try {
      const reply = await fetch('/getpicturevalue?page=' + encodeURIComponent(pageName));
      const answer = await QmSession.reply(reply);
      if (retryDelay !== 0 && answer.RESULT === 'OK')
        Notice('');
      retryDelay = 0;
      if (answer.RESULT === 'OK') {
        projectTime = ProjectMilliseconds(answer.TIME);
        simulationTime = answer.TIME_FORMAT !== 'SYS';
        for (const value of answer.VALUES || []) {
          values.set(value.VARIABLE, value.VALUE);
          const dot = value.VARIABLE.indexOf('.');
          if (dot > 0)
            HolderOf(value.VARIABLE.slice(0, dot));
        }
        TakeSamples();
        document.getElementById('qm-time').textContent = answer.TIME || '';
        inTaskView = true;
        try {
          if (typeof window.main_taskview === 'function')
            Guarded('page', 'main_taskview', window.main_taskview)();
          else
            Draw_All(rootElement);
        } finally {
          inTaskView = false;
        }
      } else {
        Notice('The project does not run this page: ' + (answer.MESSAGE || answer.RESULT_CODE));
      }
    } catch (error) {
      // The server is gone (stopped, or the program ended): asked again less and less often.
      retryDelay = retryDelay === 0 ? kRetryFirst : Math.min(retryDelay * 2, kRetryLongest);
      next = retryDelay;
      Notice(`The server does not answer (${error.message}); trying again in ` +
             `${Math.round(retryDelay / 1000)} s.`);
    }
    setTimeout(Poll, next);
  }

  // The project time of the last poll, in milliseconds, from its "TIME" text.
  let projectTime = 0;
  // Whether the project counts simulation time (from 1601-01-01) rather than the date.
  let simulationTime = true;

  function ProjectMilliseconds(text) {
    const m = /^(\d+)-(\d+)-(\d+) (\d+):(\d+):(\d+)\.(\d+)$/.exec(text || '');
    if (!m)
      return projectTime;
    const date = new Date(0);
    date.setUTCFullYear(+m[1], +m[2] - 1, +m[3]);
    date.setUTCHours(+m[4], +m[5], +m[6], +m[7]);
    return date.getTime();
  }

  // Elements of the export that a browser does not draw, shown as the program shows them: a
  // pin's shapes as a group of their own; a symbol's shapes outside its box; the page's own
  // style, which the program draws for the page alone, kept from its shapes.
  function ShowPageElements(documentOfPage, root) {
    root.removeAttribute('style');
    // The program draws a symbol's shapes beyond its box too (pins sit on its edge).
    for (const symbol of root.getElementsByTagName('symbol'))
      symbol.setAttribute('overflow', 'visible');
    // A page of the program's own drawing rules fills its texts and strokes no outline.
    if (root.getAttribute('pg-drawing-rules') !== 'svg')
      for (const text of root.getElementsByTagName('text'))
        text.setAttribute('stroke', 'none');
    for (const pin of [...root.getElementsByTagName('pg-pin')]) {
      const group = documentOfPage.createElementNS(kSvg, 'g');
      for (const name of ['id', 'transform'])
        if (pin.hasAttribute(name))
          group.setAttribute(name, pin.getAttribute(name));
      group.append(...pin.childNodes);
      pin.replaceWith(group);
    }
  }

  // The page's trend charts: each drawn in a group in place of its element, from the samples
  // of its series' values: the history of a tag's series first, then a sample per poll.
  const trends = [];

  function Number0(element, name, fallback = 0) {
    const number = Number.parseFloat(element?.getAttribute(name));
    return Number.isFinite(number) ? number : fallback;
  }

  function SvgElement(name, attributes, parent) {
    const element = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes))
      element.setAttribute(key, String(value));
    if (parent)
      parent.append(element);
    return element;
  }

  // The text of a time on a chart's axis: the project clock's hours, minutes and seconds.
  function ClockText(milliseconds) {
    const date = new Date(milliseconds);
    const two = (n) => String(n).padStart(2, '0');
    return `${two(date.getUTCHours())}:${two(date.getUTCMinutes())}:${two(date.getUTCSeconds())}`;
  }

  async function MountTrends() {
    if (!rootElement)
      return;
    for (const chart of [...rootElement.getElementsByTagName('pg-trend')]) {
      const width = Number0(chart, 'width', 200);
      const height = Number0(chart, 'height', 100);
      // The chart's own colours only: nothing of the page's is inherited.
      const group = SvgElement('g', { id: chart.getAttribute('id') || '', class: 'qm-trend',
                                      transform: chart.getAttribute('transform') || '',
                                      stroke: 'none', 'font-family': 'Arial' });
      const x0 = Number0(chart, 'x');
      const y0 = Number0(chart, 'y');
      SvgElement('rect', { x: x0, y: y0, width, height,
                           fill: chart.getAttribute('fill') || 'white',
                           'fill-opacity': chart.getAttribute('fill-opacity') || '1' }, group);
      const title = chart.getElementsByTagName('pg-trendtitle')[0];
      const titleText = chart.getAttribute('title-visible') !== 'hidden' ?
                            title?.getAttribute('title') || '' : '';
      const legend = chart.getAttribute('legend-visible') === 'visible';
      const graph = chart.getElementsByTagName('pg-trendgraph')[0];
      // The plot as the program lays it out: the axes' labels left and below, the title above,
      // the legend to the right.
      const top = y0 + (titleText ? 30 : 10);
      const area = { x: x0 + 27, y: top, width: Math.max(width - 27 - (legend ? 152 : 12), 1),
                     height: Math.max(y0 + height - 27 - top, 1) };
      if (titleText) {
        const shown = SvgElement('text', { x: x0 + width / 2, y: y0 + 23, 'text-anchor': 'middle',
                                           'font-size': title.getAttribute('font-size') || 15,
                                           fill: title.getAttribute('font-color') || 'black' },
                                 group);
        shown.textContent = titleText;
      }
      const columns = Math.max(Number0(graph, 'xaxis-count', 5), 1);
      const rows = Math.max(Number0(graph, 'yaxis-count', 5), 1);
      const grid = graph?.getAttribute('grid-stroke') || 'black';
      for (let i = 1; i < columns; ++i) {
        const x = area.x + area.width * i / columns;
        SvgElement('line', { x1: x, y1: area.y, x2: x, y2: area.y + area.height, stroke: grid,
                             'stroke-width': 1 }, group);
      }
      for (let i = 1; i < rows; ++i) {
        const y = area.y + area.height * i / rows;
        SvgElement('line', { x1: area.x, y1: y, x2: area.x + area.width, y2: y, stroke: grid,
                             'stroke-width': 1 }, group);
      }
      SvgElement('rect', { x: area.x, y: area.y, width: area.width, height: area.height,
                           fill: 'none', stroke: chart.getAttribute('stroke') || 'black',
                           'stroke-width': 2 }, group);
      const labels = [];
      for (let i = 0; i <= rows; ++i) {
        const label = SvgElement('text', { x: area.x - 4, y: area.y + area.height * i / rows + 4,
                                           'text-anchor': 'end', 'font-size': 11,
                                           fill: 'black' }, group);
        labels.push(label);
      }
      const times = [];
      for (let i = 0; i <= columns; ++i) {
        const label = SvgElement('text', { x: area.x + area.width * i / columns,
                                           y: area.y + area.height + 16, 'text-anchor': 'middle',
                                           'font-size': 11, fill: 'black' }, group);
        times.push(label);
      }
      const series = [];
      let row = 0;
      for (const one of chart.getElementsByTagName('pg-trendseries')) {
        const variable = (one.getAttribute('variable') || '').replace(/^[@#]+/, '');
        const stroke = one.getAttribute('stroke') || 'red';
        const line = SvgElement('polyline', { fill: 'none', points: '', stroke,
                                              'stroke-width': one.getAttribute('stroke-width') ||
                                                  1 }, group);
        let legendText = null;
        if (legend) {
          const lx = area.x + area.width + 10;
          const ly = area.y + 12 + row * 24;
          SvgElement('rect', { x: lx, y: ly, width: 132, height: 24, fill: 'none',
                               stroke: chart.getAttribute('stroke') || 'black' }, group);
          SvgElement('line', { x1: lx + 6, y1: ly + 12, x2: lx + 20, y2: ly + 12, stroke,
                               'stroke-width': 2 }, group);
          legendText = SvgElement('text', { x: lx + 24, y: ly + 16, 'font-size': 12,
                                            fill: 'black' }, group);
        }
        series.push({ variable, name: one.getAttribute('id') || variable, line, legendText,
                      tag: (one.getAttribute('variable') || '').startsWith('@'), samples: [] });
        ++row;
      }
      chart.replaceWith(group);
      const trend = { area, labels, times, series, rows, columns,
                      duration: Number0(chart, 'duration', 300) * 1000,
                      min: Number0(chart, 'yview-min', 0), max: Number0(chart, 'yview-max', 100),
                      autoScale: chart.getAttribute('auto-scale') === 'on' };
      trends.push(trend);
      for (const one of series)
        if (one.tag)
          await LoadHistory(trend, one);
    }
  }

  // The recorded history of a tag's series over the chart's span, oldest first.
  async function LoadHistory(trend, one) {
    try {
      const query = QmSession.form([['tagid', '@' + one.variable],
                                    ['duration', String(Math.round(trend.duration / 1000))],
                                    ['endtime', '0']]);
      const answer = await QmSession.reply(await fetch('/gethistoricaldata?' + query));
      if (answer.RESULT !== 'OK')
        return;
      for (const row of (answer.VALUES || []).slice().reverse()) {
        const value = Number(row.VALUE);
        if (Number.isFinite(value))
          one.samples.push([ProjectMilliseconds(row.TIME), value]);
      }
    } catch (error) {
      console.error(`the history of ${one.variable}: ${error.message}`);
    }
  }

  function TakeSamples() {
    for (const trend of trends)
      for (const one of trend.series) {
        const value = Number(values.get(one.variable));
        if (!values.has(one.variable) || !Number.isFinite(value))
          continue;
        // While the project's clock stands (frozen, or only the view scripts running) a poll
        // gives the value of the same instant again: it replaces the sample instead of piling
        // up a vertical stroke at that time.
        const last = one.samples[one.samples.length - 1];
        if (last && last[0] === projectTime)
          last[1] = value;
        else
          one.samples.push([projectTime, value]);
        const oldest = projectTime - trend.duration;
        while (one.samples.length > 2 && one.samples[1][0] < oldest)
          one.samples.shift();
      }
  }

  // The start of the project clock in simulation time (1601-01-01), which no chart goes before.
  const kClockStart = Date.UTC(1601, 0, 1);

  function DrawTrends() {
    for (const trend of trends) {
      let { min, max } = trend;
      if (trend.autoScale) {
        const all = trend.series.flatMap((one) => one.samples.map(([, v]) => v));
        if (all.length > 0) {
          min = Math.min(min, ...all);
          max = Math.max(max, ...all);
        }
      }
      const span = max - min || 1;
      const { area } = trend;
      trend.labels.forEach((label, i) => {
        label.textContent = FormatG(max - span * i / trend.rows, 6, false);
      });
      const start = simulationTime ? Math.max(projectTime - trend.duration, kClockStart)
                                   : projectTime - trend.duration;
      trend.times.forEach((label, i) => {
        label.textContent = ClockText(start + trend.duration * i / trend.columns);
      });
      for (const one of trend.series) {
        const points = one.samples.map(([time, value]) => {
          const x = area.x + area.width * Math.max(time - start, 0) / trend.duration;
          const y = area.y + area.height * (1 - (value - min) / span);
          return `${x.toFixed(1)},${Math.min(Math.max(y, area.y), area.y + area.height).toFixed(1)}`;
        });
        one.line.setAttribute('points', points.join(' '));
        if (one.legendText) {
          const last = one.samples.length ? one.samples[one.samples.length - 1][1] : 0;
          one.legendText.textContent = `${one.name} ${last.toFixed(2)}`;
        }
      }
    }
  }

  async function LoadPage() {
    document.title = pageName;
    document.getElementById('qm-page-name').textContent = pageName;
    if (!pageName) {
      Notice('No page is named: open one from the start page.');
      return;
    }
    const reply = await fetch('/requestpage?page=' + encodeURIComponent(pageName));
    const text = (await reply.text()).replace(/^\uFEFF?\s*<\?xml[^>]*\?>/, '');
    const parsed = new DOMParser().parseFromString(text, 'image/svg+xml');
    if (!text.trimStart().startsWith('<') || parsed.getElementsByTagName('parsererror').length) {
      Notice(text.trimStart().startsWith('<') ? 'The page cannot be read.' : text);
      return;
    }
    const root = parsed.documentElement;
    window.root_obj_id = root.getAttribute('id') || '';
    for (const variable of root.querySelectorAll('*')) {
      const name = variable.getAttribute('variable');
      const type = variable.getAttribute('type');
      if (!name || !type)
        continue;
      if (variable.localName === 'pg-attribute' && variable.parentNode === root) {
        types.set(name, type);
      } else if (variable.localName === 'pg-pin') {
        const use = variable.closest('use');
        if (use && use.getAttribute('id'))
          types.set(use.getAttribute('id') + '.' + name, type);
      }
    }
    // A page variable that a script names bare (not through its object) is a window member.
    for (const name of types.keys()) {
      if (name.includes('.') || (name in window && !(window[name] instanceof Element)))
        continue;
      Object.defineProperty(window, name, {
        get: () => ScriptValue(name, values.get(name)),
        set: (value) => SetValue(name, value),
        configurable: true,
      });
    }
    // The scripts run here, not as elements of the page.
    const scripts = [];
    let taskView = '';
    for (const script of [...root.getElementsByTagNameNS('*', 'script')]) {
      if (script.getAttribute('id') === 'ID_TASKVIEW')
        taskView = script.textContent;
      else if ((script.getAttribute('type') || '').toLowerCase() !== 'text/lua')
        scripts.push([script.parentNode.getAttribute('id') || window.root_obj_id,
                      script.textContent]);
      script.remove();
    }
    ShowPageElements(parsed, root);
    rootElement = document.importNode(root, true);
    document.getElementById('qm-page').replaceChildren(rootElement);
    if (window.root_obj_id)
      HolderOf(window.root_obj_id);
    for (const [owner, script] of scripts)
      LoadObjectScript(owner, script);
    if (taskView) {
      try {
        window.main_taskview = new Function(`${taskView}\nreturn main_taskview;`)();
      } catch (error) {
        console.error('main_taskview does not load: ' + error.message);
      }
    }
    for (const { functions } of holders.values())
      if (functions._onload)
        functions._onload();
    await MountTrends();
    Poll();
  }

  // The names the export's scripts call.
  Object.assign(window, { GetValue, SetValue, SetAttribute, GetAttribute, PrintMessage, Draw_All });
  QmSession.mount((user) => {
    if (user) {
      writesRefused = false;
      Notice('');
    }
  });
  window.addEventListener('hashchange', () => location.reload());
  LoadPage();
})();
