// A browser reads a running project: headless chromium loads the fixture project's www page,
// which fetches a web export by /requestpage, writes and reads a page variable with its own
// SetValue and GetValue, and polls /getpicturevalue; a value changed in the project must reach
// the page's DOM within a bounded number of polls.
//   node web_page.test.mjs HOST_PROGRAM PROJECT_FIXTURE BROWSER_FIXTURE
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tempFolder, fail, launchBrowser, startHost, stopHost } from './web_host.mjs';

const [hostProgram, projectFixture, browserFixture] = process.argv.slice(2);
const kPollBound = 100;

const folder = tempFolder('qm_browser_');
cpSync(projectFixture, folder, { recursive: true });
cpSync(join(browserFixture, 'app.html'), join(folder, 'www', 'app.html'));
cpSync(join(browserFixture, 'Plant.svg'), join(folder, 'picture', 'Plant.svg'));

const { host, port, nextLine } = await startHost(hostProgram, folder);
let browser;
try {
  if ((await nextLine()) !== 'ready')
    throw new Error('the host did not start');
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${port}/www/app.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('temp').textContent !== '',
                             { timeout: 60000 });
  const exported = await page.$eval('#export', (node) => node.innerHTML);
  if (!exported.includes('<svg'))
    fail('the web export is not in the page: ' + exported);
  const label = await page.$eval('#label', (node) => node.textContent);
  if (label !== 'OK:browser')
    fail('SetValue then GetValue gave ' + label);
  const before = await page.$eval('#temp', (node) => node.textContent);
  if (before !== '1.500000')
    fail('the first poll showed ' + before);

  const pollsBefore = Number(await page.$eval('#polls', (node) => node.textContent));
  host.stdin.write('set temp 3.25\n');
  if ((await nextLine()) !== 'ok')
    throw new Error('the host did not change the value');
  await page.waitForFunction(
      (start, bound) => document.getElementById('temp').textContent === '3.250000' ||
                        Number(document.getElementById('polls').textContent) > start + bound,
      { timeout: 60000 }, pollsBefore, kPollBound);
  const after = await page.$eval('#temp', (node) => node.textContent);
  const polls = Number(await page.$eval('#polls', (node) => node.textContent)) - pollsBefore;
  if (after !== '3.250000')
    fail(`the change did not arrive within ${kPollBound} polls (shows ${after})`);
  else
    console.log(`the change arrived after ${polls} polls`);
} catch (error) {
  fail(error.message);
} finally {
  if (browser)
    await browser.close();
  await stopHost(host);
  rmSync(folder, { recursive: true, force: true });
}
