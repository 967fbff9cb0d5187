// A browser logs in: headless chromium opens the fixture project's www page, registers and logs
// in through it and clicks a shape whose script writes a page value. Only a logged-in click
// writes; the login cookie (blanks and colons, no name) must come back from the browser as the
// server set it.
//   node web_login.test.mjs HOST_PROGRAM PROJECT_FIXTURE BROWSER_FIXTURE
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

const [hostProgram, projectFixture, browserFixture] = process.argv.slice(2);

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const folder = mkdtempSync(join(tmpdir(), 'qm_browser_login_'));
cpSync(projectFixture, folder, { recursive: true });
cpSync(join(browserFixture, 'login.html'), join(folder, 'www', 'login.html'));
cpSync(join(browserFixture, 'Plant.svg'), join(folder, 'picture', 'Plant.svg'));

const port = await freePort();
const base = `http://127.0.0.1:${port}`;
const host = spawn(hostProgram, [join(folder, 'Demo.qmrp'), String(port), 'login'],
                   { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = createInterface({ input: host.stdout });
const nextLine = () => new Promise((resolve) => lines.once('line', resolve));
let browser;
try {
  if ((await nextLine()) !== 'ready')
    throw new Error('the host did not start');
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-proxy-server'],
  });
  const page = await browser.newPage();
  await page.goto(`${base}/www/login.html`, { waitUntil: 'load' });
  const state = async (expected) => {
    try {
      await page.waitForFunction(
          (text) => document.getElementById('state').textContent === text, { timeout: 60000 },
          expected);
    } catch {
      fail(`the page shows "${await page.$eval('#state', (n) => n.textContent)}", not "${expected}"`);
    }
  };
  // The label as the server reads it; reads need no login.
  const label = () => page.evaluate(async () => {
    const reply = await fetch('/getvalue?page=Plant.svg&variable=label');
    return (await reply.json()).VALUE;
  });
  const loginCookie = async () => (await page.cookies()).find((cookie) => cookie.name === '');

  const registered = await page.evaluate(async () => {
    const reply = await fetch('/registeruser', { method: 'POST',
                                                 body: 'userid=kim&name=Kim&password=pw' });
    return (await reply.json()).RESULT;
  });
  if (registered !== 'OK')
    fail('registration answered ' + registered);
  await page.type('#userid', 'kim');
  await page.click('#logout');
  await state('logout:OK');
  await page.click('#valve');
  await state('1:CODE_LOGIN_REQUIRED');
  if ((await label()) !== 'tank')
    fail('a click without login wrote ' + (await label()));

  await page.type('#password', 'pw');
  await page.click('#go');
  await state('login:OK');
  const cookie = await loginCookie();
  if (!cookie || !/^userid:kim logined:true session:[0-9a-f]{32}$/.test(cookie.value))
    fail('the browser keeps the login cookie as ' + JSON.stringify(cookie));
  await page.click('#valve');
  await state('2:RESULT_OK');
  if ((await label()) !== 'clicked2')
    fail('the logged-in click left the label ' + (await label()));

  // The server copies the cookie line it receives into this reply's cookie.
  await page.evaluate(() => fetch('/cookievalue?picture=Main.svg'));
  const echoed = await loginCookie();
  if (!cookie || !echoed || echoed.value !== cookie.value + ' picture:Main.svg')
    fail('the cookie came back as ' + JSON.stringify(echoed));

  await page.click('#logout');
  await state('logout:OK');
  await page.click('#valve');
  await state('3:CODE_LOGIN_REQUIRED');
  if ((await label()) !== 'clicked2')
    fail('a click after logout wrote ' + (await label()));
} catch (error) {
  fail(error.message);
} finally {
  if (browser)
    await browser.close();
  host.stdin.end('quit\n');
  await new Promise((resolve) => host.once('exit', resolve));
  rmSync(folder, { recursive: true, force: true });
}
