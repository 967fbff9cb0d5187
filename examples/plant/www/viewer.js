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
    const name = String(path).replaceAll('"', '').trim();
    if (values.has(name) || types.has(name))
      return name;
    const dot = name.lastIndexOf('.');
    return dot >= 0 ? name.slice(dot + 1) : name;
  }

  function ShowWriteState(code) {
    document.getElementById('qm-state').textContent = code;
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

  function SetValue(path, value) {
    const text = typeof value === 'boolean' ? (value ? 'TRUE' : 'FALSE') : value;
    return WriteValue(ValueName(path), text);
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
        out = Number.isNaN(number) ? text : String(Number(number.toPrecision(+(precision || 6))));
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
      text.textContent = FormatValue(text.getAttribute('variable-format'), values.get(name));
    }
  }

  async function Poll() {
    try {
      const reply = await fetch('/getpicturevalue?page=' + encodeURIComponent(pageName));
      const answer = await QmSession.reply(reply);
      if (answer.RESULT === 'OK') {
        for (const value of answer.VALUES || []) {
          values.set(value.VARIABLE, value.VALUE);
          const dot = value.VARIABLE.indexOf('.');
          if (dot > 0)
            HolderOf(value.VARIABLE.slice(0, dot));
        }
        document.getElementById('qm-time').textContent = answer.TIME || '';
        if (typeof window.main_taskview === 'function')
          Guarded('page', 'main_taskview', window.main_taskview)();
        else
          Draw_All(rootElement);
      } else {
        Notice('The project does not run this page: ' + (answer.MESSAGE || answer.RESULT_CODE));
      }
    } catch (error) {
      Notice('The server does not answer: ' + error.message);
    }
    setTimeout(Poll, kPollPeriod);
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
    Poll();
  }

  // The names the export's scripts call.
  Object.assign(window, { GetValue, SetValue, PrintMessage, Draw_All });
  QmSession.mount((user) => {
    if (user)
      Notice('');
  });
  window.addEventListener('hashchange', () => location.reload());
  LoadPage();
})();
