// A browser logs in: headless chromium opens the fixture project's www page, registers and logs
// in through it and clicks a shape whose script writes a page value. Only a logged-in click
// writes; the login cookie (blanks and colons, no name) must come back from the browser as the
// server set it.
//   node web_login.test.mjs HOST_PROGRAM PROJECT_FIXTURE BROWSER_FIXTURE
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tempFolder, fail, launchBrowser, startHost, stopHost } from './web_host.mjs';

const [hostProgram, projectFixture, browserFixture] = process.argv.slice(2);

const folder = tempFolder('qm_browser_login_');
cpSync(projectFixture, folder, { recursive: true });
cpSync(join(browserFixture, 'login.html'), join(folder, 'www', 'login.html'));
cpSync(join(browserFixture, 'Plant.svg'), join(folder, 'picture', 'Plant.svg'));

const { host, port, nextLine } = await startHost(hostProgram, folder, ['login']);
const base = `http://127.0.0.1:${port}`;
let browser;
try {
  if ((await nextLine()) !== 'ready')
    throw new Error('the host did not start');
  browser = await launchBrowser();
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
  await stopHost(host);
  rmSync(folder, { recursive: true, force: true });
}
