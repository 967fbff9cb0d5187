// The web pages that ship beside quillmar, in a new project: the host makes the project with the
// main program's New Project code, adds a page with a text bound to "level", a symbol, an
// object whose click sets "level" to 42 and one whose task-view handler lights a lamp while
// "level" is 42, exports it and serves the project on a port the
// system picks. Headless chromium opens the server's address and the page viewer: the symbol
// and its pin show, the texts follow the values as they move in the program's formats, the trend
// line and a bar that a script sets follow too, a click writes only while a user is logged in
// (the login form hidden then), and when the server stops the page says so and backs off.
//   node web_pages.test.mjs HOST_PROGRAM WWW_SOURCE PAGE_FIXTURE
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fail, launchBrowser, stopHost, tempFolder } from './web_host.mjs';

const [hostProgram, wwwSource, pageFixture] = process.argv.slice(2);
const kWait = { timeout: 60000 };
const kValve = [0, 174, 238];

const parent = tempFolder('qm_browser_pages_');
const host = spawn(hostProgram, [wwwSource, parent, pageFixture],
                   { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = createInterface({ input: host.stdout });
const messages = [];
let answered = null;
// The host's answers ("ready", "ok") in order; its messages are kept aside.
const answers = [];
lines.on('line', (line) => {
  if (line.startsWith('message: ')) {
    messages.push(line.slice(9));
  } else if (answered) {
    const resolve = answered;
    answered = null;
    resolve(line);
  } else {
    answers.push(line);
  }
});
const ended = new Promise((resolve) => host.once('exit', () => resolve(null)));
const nextAnswer = () => answers.length ? Promise.resolve(answers.shift())
                                        : Promise.race([new Promise((r) => { answered = r; }),
                                                        ended]);

// The pixel at x, y of a screenshot of the tab, read back through a canvas of a blank page.
async function pixelAt(browser, tab, x, y) {
  const png = await tab.screenshot({ encoding: 'base64' });
  const reader = await browser.newPage();
  const pixel = await reader.evaluate(async (data, px, py) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(px, py, 1, 1).data.slice(0, 3));
  }, png, Math.round(x), Math.round(y));
  await reader.close();
  return pixel;
}

let browser;
try {
  if ((await nextAnswer()) !== 'ready')
    throw new Error('the host did not start');
  // The new project's www/ holds the shipped pages, byte for byte.
  const www = join(parent, 'Demo', 'www');
  for (const name of readdirSync(wwwSource))
    if (!readFileSync(join(www, name)).equals(readFileSync(join(wwwSource, name))))
      fail(`the new project's www/${name} is not the shipped one`);
  // The server was started on an empty port setting: its message names the address.
  const named = /^\*{6} Web Server Address : (http:\/\/127\.0\.0\.1:(\d+)\/) \*{6}$/;
  const address = messages.map((m) => named.exec(m)).find((m) => m && Number(m[2]) > 0);
  if (!address)
    throw new Error('no message names the address: ' + JSON.stringify(messages));
  const base = address[1];

  browser = await launchBrowser();
  const tab = await browser.newPage();
  await tab.setViewport({ width: 900, height: 700 });
  const text = (selector) => tab.$eval(selector, (node) => node.textContent.trim());
  const waitText = async (selector, expected, what) => {
    try {
      await tab.waitForFunction((s, e) => document.querySelector(s)?.textContent.trim() === e,
                                kWait, selector, expected);
    } catch {
      const shown = await text(selector).catch(() => '');
      fail(`${what}: ${selector} shows "${shown}", not "${expected}"`);
    }
  };
  const lamp = () => tab.$eval('#lamp_body', (node) => node.getAttribute('fill'));
  const waitLamp = async (expected, what) => {
    try {
      await tab.waitForFunction(
          (e) => document.getElementById('lamp_body').getAttribute('fill') === e, kWait, expected);
    } catch {
      fail(`${what}: the lamp is ${await lamp()}, not ${expected}`);
    }
  };
  const served = () => tab.evaluate(async () => {
    const reply = await fetch('/getvalue?page=Tank.svg&variable=level');
    return (await reply.json()).VALUE;
  });
  const set = async (value) => {
    host.stdin.write(`set level ${value}\n`);
    if ((await nextAnswer()) !== 'ok')
      throw new Error('the host did not change the value');
  };

  // The address the server names opens the start page, which lists the pages to a logged-in
  // user only.
  await tab.goto(base, { waitUntil: 'load' });
  await waitText('#qm-notice', 'Log in to see the project\'s pages.',
                 'the start page at the server\'s address');
  if (!tab.url().endsWith('/www/'))
    fail('the server\'s address led to ' + tab.url());
  await tab.goto(base + 'www/index.html', { waitUntil: 'load' });
  await waitText('#qm-notice', 'Log in to see the project\'s pages.',
                 'the start page without login');
  // Registered from outside the browser: a registration logs its browser in.
  const registration = await fetch(base + 'registeruser', {
    method: 'POST',
    body: 'userid=kim&name=Kim&password=pw',
  });
  const registered = (await registration.json()).RESULT;
  if (registered !== 'OK')
    fail('registration answered ' + registered);

  // The viewer without login: the symbol shows, the bound text follows the value.
  await tab.goto(base + 'www/view.html#Tank.svg', { waitUntil: 'load' });
  await waitText('#shown', '7', 'the initial value');
  const valve = await tab.$eval('#v1', (node) => {
    const box = node.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, width: box.width };
  });
  const pixel = await pixelAt(browser, tab, valve.x, valve.y);
  if (valve.width < 10 || !pixel.every((v, i) => Math.abs(v - kValve[i]) <= 8))
    fail(`the symbol's middle shows ${pixel} (width ${valve.width}), not ${kValve}`);
  // A pin is drawn over its symbol; a double without a format shows as the program shows it.
  const pin = await tab.$eval('#v1', (node) => {
    const box = node.getBoundingClientRect();
    return { x: box.x + box.width * 30 / 40, y: box.y + box.height / 2 };
  });
  const pinPixel = await pixelAt(browser, tab, pin.x, pin.y);
  if (!pinPixel.every((v, i) => Math.abs(v - [0, 176, 80][i]) <= 8))
    fail(`the pin shows ${pinPixel}, not its green`);
  await waitText('#ratioText', '2.5', 'a double without a format');
  // The trend draws the value and the script's SetAttribute moves the bar, as the value moves.
  const trendPoints = () => tab.$eval('#chart polyline', (line) => line.getAttribute('points'));
  const bar = () => tab.$eval('#bar', (node) => node.getAttribute('height'));
  let lastPoints = await trendPoints();
  for (const value of [8, 9, -3]) {
    await set(value);
    await waitText('#shown', String(value), 'the moving value');
    try {
      await tab.waitForFunction((e) => document.getElementById('bar').getAttribute('height') === e,
                                kWait, String(value < 0 ? 1 : value * 2));
    } catch {
      fail(`the bar is ${await bar()} high at ${value}`);
    }
    await tab.waitForFunction((before) => document.querySelector('#chart polyline')
                                              .getAttribute('points') !== before,
                              kWait, lastPoints);
    lastPoints = await trendPoints();
  }
  const ys = lastPoints.split(' ').map((p) => Number(p.split(',')[1]));
  if (ys.length < 3 || Math.max(...ys) - Math.min(...ys) < 10)
    fail('the trend line does not follow the value: ' + lastPoints);

  await tab.click('#pump_body');
  await waitText('#qm-state', 'CODE_LOGIN_REQUIRED', 'a click without login');
  // The notice is in view, above the page.
  await waitText('#qm-notice', 'Log in to change values.', 'the notice of a refused write');
  const noticeBottom = await tab.$eval('#qm-notice', (node) => node.getBoundingClientRect().bottom);
  if (noticeBottom > 700 || noticeBottom <= 0)
    fail('the notice is out of view at ' + noticeBottom);
  if ((await served()) !== '-3')
    fail('a click without login wrote ' + (await served()));
  await waitText('#shown', '-3', 'the value after a refused click');
  await waitLamp('rgb(90,90,90)', 'main_taskview before the write');

  // Logged in through the viewer's panel, the click writes.
  await tab.type('#qm-userid', 'kim');
  await tab.type('#qm-password', 'pw');
  await tab.click('#qm-go');
  await waitText('#qm-user', 'kim', 'the login');
  // Logged in, the form is gone from view.
  const formShown = await tab.$eval('#qm-login', (node) => getComputedStyle(node).display);
  if (formShown !== 'none')
    fail('the login form still shows (display ' + formShown + ')');
  await tab.click('#pump_body');
  await waitText('#qm-state', 'RESULT_OK', 'a logged-in click');
  await waitText('#shown', '42', 'the value a logged-in click wrote');
  await waitLamp('rgb(0,200,0)', 'main_taskview after the write');
  if ((await served()) !== '42')
    fail('the logged-in click left ' + (await served()));
  // A script names a bound variable as the page binds it, with "#".
  await tab.evaluate(() => SetValue('#level', 43));
  await waitText('#shown', '43', 'a write of "#level"');
  await tab.evaluate(() => SetValue('#level', 42));
  await waitText('#shown', '42', 'a write of "#level" back');

  // The start page now lists the page, and its link opens it.
  await tab.goto(base + 'www/index.html', { waitUntil: 'load' });
  await tab.waitForSelector('#qm-pages a', kWait);
  const links = await tab.$$eval('#qm-pages a', (all) => all.map((a) => a.textContent));
  if (links.join() !== 'Tank')
    fail('the start page lists ' + JSON.stringify(links));
  await Promise.all([tab.waitForNavigation(), tab.click('#qm-pages a')]);
  await waitText('#shown', '42', 'the page opened from the start page');

  // After the logout a click writes nothing again.
  await tab.click('#qm-logout');
  await tab.waitForFunction(() => !document.getElementById('qm-login').hidden, kWait);
  await set(5);
  await waitText('#shown', '5', 'the value after the logout');
  await tab.click('#pump_body');
  await waitText('#qm-state', 'CODE_LOGIN_REQUIRED', 'a click after the logout');
  if ((await served()) !== '5')
    fail('a click after the logout wrote ' + (await served()));

  // The server stops: the page says so and asks less and less often.
  let polls = 0;
  tab.on('request', (request) => {
    if (request.url().includes('/getpicturevalue'))
      ++polls;
  });
  host.stdin.write('stop\n');
  if ((await nextAnswer()) !== 'ok')
    throw new Error('the host did not stop the server');
  try {
    await tab.waitForFunction(
        () => /^The server does not answer .*trying again in (\d+) s\.$/.exec(
                  document.getElementById('qm-notice').textContent)?.[1] >= 8,
        { timeout: 120000 });
  } catch {
    fail('no growing wait is shown: ' + await text('#qm-notice'));
  }
  // 1 + 2 + 4 seconds of waits at least: at 4 a second that would have been 28 polls.
  if (polls > 8)
    fail(`${polls} polls while the server was gone`);
} catch (error) {
  fail(error.message);
} finally {
  if (browser)
    await browser.close();
  if (host.exitCode === null && host.signalCode === null)
    await stopHost(host);
  rmSync(parent, { recursive: true, force: true });
}
