// What the page's browser tests and benchmarks share: a folder served over
// HTTP on the loopback (Python's http.server, as scripts/run --web serves
// the site) and Debian's Chromium, headless, driven by playwright-core. The
// browser is the one on the PATH, or TESSOLIN_CHROMIUM; nothing downloads one.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { chromium } from 'playwright-core';

export function chromiumPath() {
  if (process.env.TESSOLIN_CHROMIUM) return process.env.TESSOLIN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on the PATH under this name
    }
  }
  throw new Error('No Chromium on the PATH (Debian: apt-get install chromium), nor TESSOLIN_CHROMIUM');
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Without these a closed network refuses the browser's own connections.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Serves `folder` on 127.0.0.1 and resolves to { url, close() } once the
// server answers.
export async function serve(folder) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder,
    String(port)], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  server.stderr.on('data', (chunk) => { log += chunk; });
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0; ; ++tries) {
    try {
      await fetch(url, { method: 'HEAD' });
      break;
    } catch (error) {
      if (tries > 100 || server.exitCode !== null) {
        server.kill();
        throw new Error(`http.server on ${url} did not answer: ${log}`, { cause: error });
      }
      await new Promise((done) => setTimeout(done, 50));
    }
  }
  return {
    url,
    close: () => new Promise((done) => { server.once('exit', done); server.kill(); }),
  };
}
