// What the browser tests of a running project share: failure reports, the host program on a
// free port of 127.0.0.1 serving a copy of the fixture project, and headless chromium.
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

export function fail(message) {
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

// A new temporary folder for the project copy.
export function tempFolder(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

// Starts the host on the project of folder with the extra arguments; nextLine reads its answers,
// the first being "ready". A free port can be taken by another process before the host binds
// it (the suite runs many servers at once): a host that ends without "ready" is started again
// on another port, three times at most.
export async function startHost(hostProgram, folder, extra = []) {
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const host = spawn(hostProgram, [join(folder, 'Demo.qmrp'), String(port), ...extra],
                       { stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = createInterface({ input: host.stdout });
    const readLine = () => new Promise((resolve) => lines.once('line', resolve));
    const ended = new Promise((resolve) => host.once('exit', () => resolve(null)));
    const first = await Promise.race([readLine(), ended]);
    if (first === null && attempt < 3)
      continue;
    const kept = [first];
    const nextLine = () => (kept.length ? Promise.resolve(kept.shift()) : readLine());
    return { host, port, nextLine };
  }
}

export function launchBrowser() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-proxy-server'],
  });
}

// Tells the host to quit and waits for it.
export async function stopHost(host) {
  host.stdin.end('quit\n');
  await new Promise((resolve) => host.once('exit', resolve));
}
