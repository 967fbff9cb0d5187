// The web export of a page with a symbol instance, opened in headless Chromium: the instance
// (a "use" of the symbol "valve", a 20 by 20 rect filled rgb(0,174,238) at 100,100) shows its
// pixels, and the page around it does not.
//   node web_export_symbol.mjs <web_export_page tool> <scratch folder>
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [tool, scratch] = process.argv.slice(2);
const page = execFileSync(tool, [scratch], { encoding: 'utf8' }).trim();

const browser = await puppeteer.launch({
  executablePath: process.env.QM_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--allow-file-access-from-files'],
});
let failures = 0;
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 800, height: 600 });
  await tab.goto(pathToFileURL(page).href, { waitUntil: 'load' });
  const png = await tab.screenshot({ encoding: 'base64' });
  // The screenshot's pixels, read back through a canvas of a blank page.
  const reader = await browser.newPage();
  const pixels = await reader.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
    return { inside: at(110, 110), outside: at(150, 150) };
  }, png);
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 8);
  if (!near(pixels.inside, [0, 174, 238])) {
    console.error(`the valve's pixel at 110,110 is ${pixels.inside}, not 0,174,238`);
    ++failures;
  }
  if (near(pixels.outside, [0, 174, 238])) {
    console.error(`the page at 150,150 shows the valve's colour`);
    ++failures;
  }
} finally {
  await browser.close();
}
process.exit(failures === 0 ? 0 : 1);
