// The example's overview in the page viewer against the program's own drawing of the same web
// export (render_page): the host serves a copy of the example, headless chromium shows the page
// at the level the export was drawn at, and the two pictures must show the same shapes in the
// same places (compared block by block, which leaves room for anti-aliasing and fonts). Then the
// level moves and the tank's water and the trend line move with it.
//   node web_example.test.mjs HOST_PROGRAM RENDER_PAGE EXAMPLE_FOLDER
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fail, launchBrowser, stopHost, tempFolder } from './web_host.mjs';

const [hostProgram, renderPage, exampleFolder] = process.argv.slice(2);
const kWait = { timeout: 60000 };
// The part of the page the example draws on, and the blocks the pictures are compared in.
const kWidth = 1100;
const kHeight = 560;
const kBlock = 10;
// A block differs when a channel of its mean colour differs by more than this.
const kBlockTolerance = 40;

const parent = tempFolder('qm_browser_example_');
const folder = join(parent, 'plant');
cpSync(exampleFolder, folder, { recursive: true });
const host = spawn(hostProgram, [join(folder, 'plant.qmrp')], { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = createInterface({ input: host.stdout });
const messages = [];
const answers = [];
let answered = null;
lines.on('line', (line) => {
  if (line.startsWith('message: '))
    messages.push(line.slice(9));
  else if (answered) {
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
const set = async (name, value) => {
  host.stdin.write(`set ${name} ${value}\n`);
  if ((await nextAnswer()) !== 'ok')
    throw new Error('the host did not change ' + name);
};

// The mean colours of the blocks of a PNG (base64), read through a canvas of a blank tab.
async function BlockMeans(browser, png) {
  const reader = await browser.newPage();
  const means = await reader.evaluate(async (data, width, height, block) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.fillStyle = 'white';
    context.fillRect(0, 0, width, height);
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, width, height).data;
    const out = [];
    for (let by = 0; by < height / block; ++by)
      for (let bx = 0; bx < width / block; ++bx) {
        const sum = [0, 0, 0];
        for (let y = by * block; y < (by + 1) * block; ++y)
          for (let x = bx * block; x < (bx + 1) * block; ++x)
            for (let c = 0; c < 3; ++c)
              sum[c] += pixels[(y * width + x) * 4 + c];
        out.push(sum.map((s) => s / (block * block)));
      }
    return out;
  }, png, kWidth, kHeight, kBlock);
  await reader.close();
  return means;
}

const columns = kWidth / kBlock;
const blockAt = (means, x, y) => means[Math.floor(y / kBlock) * columns + Math.floor(x / kBlock)];
const differs = (a, b) => a.some((v, c) => Math.abs(v - b[c]) > kBlockTolerance);

let browser;
try {
  if ((await nextAnswer()) !== 'ready')
    throw new Error('the host did not start');
  const named = /^\*{6} Web Server Address : (http:\/\/127\.0\.0\.1:(\d+)\/) \*{6}$/;
  const address = messages.map((m) => named.exec(m)).find((m) => m && Number(m[2]) > 0);
  if (!address)
    throw new Error('no message names the address');
  const base = address[1];

  // The program's drawing of the export the host just wrote.
  const programPng = join(parent, 'program.png');
  const drawn = spawnSync(renderPage, [join(folder, 'web', 'overview.svg'), programPng,
                                       String(kWidth), String(kHeight), '1', folder]);
  if (drawn.status !== 0)
    throw new Error('render_page failed: ' + drawn.stderr);

  browser = await launchBrowser();
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1300, height: 900 });
  await tab.goto(base + 'www/view.html#overview.svg', { waitUntil: 'load' });
  // The export shows the water at the height of level 50; the browser's script sets it from the
  // served level.
  await set('level', '50');
  const water = () => tab.$eval('#water', (node) => ({ y: Number(node.getAttribute('y')),
                                                      height: Number(node.getAttribute('height')) }));
  try {
    await tab.waitForFunction(() => document.getElementById('levelText').textContent === '50' &&
                                    Math.abs(document.getElementById('water')
                                                 .getAttribute('height') - 55) < 0.01, kWait);
  } catch {
    fail(`the page shows level ${await tab.$eval('#levelText', (n) => n.textContent)} and ` +
         `water ${JSON.stringify(await water())}`);
  }
  const shot = async () => {
    const box = await tab.$eval('#qm-page > svg', (node) => {
      const rect = node.getBoundingClientRect();
      return { x: rect.x, y: rect.y };
    });
    return tab.screenshot({ encoding: 'base64',
                            clip: { x: box.x, y: box.y, width: kWidth, height: kHeight } });
  };
  const program = await BlockMeans(browser, readFileSync(programPng).toString('base64'));
  const viewerShot = await shot();
  const viewer = await BlockMeans(browser, viewerShot);

  // The shapes the program draws, each where the program draws it: inside the tank's shell, its
  // water, the pump's rotor, the valve, each pin, the link, the logic blocks, the chart's plot.
  const shapes = {
    'tank shell': [100, 130], 'water': [100, 190], 'rotor': [212, 195], 'valve': [332, 210],
    'tank pin': [140, 210], 'pump pins': [200, 210], 'pump pin': [260, 210],
    'valve pins': [320, 210], 'valve pin': [380, 210], 'link': [200, 420],
    'source block': [75, 432], 'gain block': [275, 432], 'source pin': [140, 420],
    'plot': [600, 150],
  };
  for (const [name, [x, y]] of Object.entries(shapes)) {
    const a = blockAt(program, x, y);
    const b = blockAt(viewer, x, y);
    if (differs(a, b))
      fail(`${name} at ${x},${y}: the program shows ${a.map(Math.round)}, the viewer ` +
           `${b.map(Math.round)}`);
  }
  // And the picture as a whole: texts and the chart's labels may differ in their glyphs.
  const different = program.filter((a, i) => differs(a, viewer[i])).length;
  if (different > program.length * 0.03)
    fail(`${different} of ${program.length} blocks differ`);
  console.log(`${different} of ${program.length} blocks differ`);

  // The level moves: the water and the trend line follow.
  const line = () => tab.$eval('#levelTrend polyline', (node) => node.getAttribute('points'));
  const before = await line();
  await set('level', '20');
  try {
    await tab.waitForFunction(() => Math.abs(document.getElementById('water')
                                                 .getAttribute('height') - 22) < 0.01 &&
                                    document.getElementById('levelText').textContent === '20',
                              kWait);
  } catch {
    fail('the water does not follow the level: ' + JSON.stringify(await water()));
  }
  await tab.waitForFunction((b) => document.querySelector('#levelTrend polyline')
                                       .getAttribute('points') !== b, kWait, before);
  // Below half the level the pump's script shows it running.
  try {
    await tab.waitForFunction(() => document.getElementById('rotor').getAttribute('fill') ===
                                     'rgb(40,200,40)', kWait);
  } catch {
    fail('the rotor shows ' + await tab.$eval('#rotor', (node) => node.getAttribute('fill')));
  }
  // Its count of the flow is refused without a login.
  try {
    await tab.waitForFunction(() => document.getElementById('qm-state').textContent ===
                                     'CODE_LOGIN_REQUIRED', kWait);
  } catch {
    fail('the flow\'s write shows ' + await tab.$eval('#qm-state', (node) => node.textContent));
  }
  const moved = await BlockMeans(browser, await shot());
  if (!differs(blockAt(viewer, 100, 175), blockAt(moved, 100, 175)))
    fail('the tank looks the same at level 20 as at 50');
  const ys = (await line()).split(' ').map((p) => Number(p.split(',')[1]));
  if (Math.max(...ys) - Math.min(...ys) < 20)
    fail('the trend line does not follow the level: ' + (await line()));
} catch (error) {
  fail(error.message);
} finally {
  if (browser)
    await browser.close();
  if (host.exitCode === null && host.signalCode === null)
    await stopHost(host);
  rmSync(parent, { recursive: true, force: true });
}
