#!/usr/bin/env node
// The CPU that pages take in headless Chromium, their renderer and GPU
// processes together, measured side by side: each page of a set in turn,
// repeated, over the same seconds, at the same size and device pixel ratio.
// A measurement, not a test: nothing is asserted.
//
//   bench/web/cpu.mjs draw [--seconds N] [--rounds N]
//       the grid drawn by a 2D context and by WebGL against a bare page
//       (bench/web/draw.html), at 650 x 550 and 1920 x 1080
//   bench/web/cpu.mjs page SITE [--seconds N] [--rounds N]
//       the site's page against the bare page, at 650 x 550 and 1920 x 1080;
//       the page with a scene painted by the mouse (a rock floor, water
//       spreading on it, a sand heap) and the pointer over the grid, so that
//       the outline and the readout are drawn too
//
// Prints, per size and page, the median over the rounds of the CPU in
// milliseconds per second of wall time and per frame drawn.
import { mkdtempSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, serve } from '../../tests/web/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : Number(args[i + 1]);
};
const seconds = option('--seconds', 10);
const rounds = option('--rounds', 3);
const mode = args[0];

const sizes = [[650, 550], [1920, 1080]];
let folder, pages;
if (mode === 'draw') {
  folder = here;
  pages = { bare: 'draw.html?method=bare', canvas: 'draw.html?method=canvas', webgl: 'draw.html?method=webgl' };
} else if (mode === 'page' && args[1]) {
  // The site and the bare page side by side in one served folder.
  folder = mkdtempSync(join(tmpdir(), 'tessolin-bench-'));
  symlinkSync(resolve(args[1]), join(folder, 'site'));
  symlinkSync(join(here, 'draw.html'), join(folder, 'draw.html'));
  pages = { bare: 'draw.html?method=bare', page: 'site/index.html' };
} else {
  console.error('usage: cpu.mjs draw | cpu.mjs page SITE  [--seconds N] [--rounds N]');
  process.exit(2);
}

const browser = await launchBrowser();
const server = await serve(folder);
const cdp = await browser.newBrowserCDPSession();
// CPU seconds of each renderer and GPU process so far, by process id.
async function cpuSeconds() {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.filter((p) => p.type === 'renderer' || p.type === 'GPU')
    .map((p) => [p.id, p.cpuTime]));
}
// What the processes alive at `after` took since `before`.
const cpuBetween = (before, after) =>
  [...after].reduce((sum, [id, time]) => sum + time - (before.get(id) ?? 0), 0);

// Paints the page's scene with the mouse, at picture units mapped to the
// viewport as the page fits the picture (it fills the viewport here).
async function paintScene(page, width, height) {
  const scale = Math.min(width / 650, height / 550);
  const left = (width - 650 * scale) / 2;
  const top = (height - 550 * scale) / 2;
  const at = (x, y) => [left + x * scale, top + y * scale];
  const click = (x, y) => page.mouse.click(...at(x, y));
  const drag = async (from, to) => {
    await page.mouse.move(...at(...from));
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) {
      await page.mouse.move(...at(from[0] + (to[0] - from[0]) * i / 10, from[1] + (to[1] - from[1]) * i / 10));
      await page.waitForTimeout(70);
    }
    await page.mouse.up();
  };
  const item = (i) => click(626, 175 + 40 * i);  // sand, rock, water, ...
  await item(1);
  await drag([20, 500], [530, 500]);
  await item(2);
  await drag([300, 300], [530, 300]);
  await item(0);
  await drag([40, 100], [250, 100]);
  await page.mouse.move(...at(275, 250));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [width, height] of sizes) {
  const results = Object.fromEntries(Object.keys(pages).map((name) => [name, { perSecond: [], perFrame: [] }]));
  for (let round = 0; round < rounds; ++round) {
    for (const [name, path] of Object.entries(pages)) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
      const page = await context.newPage();
      await page.goto(server.url + path);
      await page.waitForTimeout(1000);  // past loading and the first frames
      if (name === 'page') await paintScene(page, width, height);
      await page.waitForTimeout(1000);
      const frames0 = await page.evaluate(() => window.framesDrawn);
      const cpu0 = await cpuSeconds();
      const t0 = performance.now();
      await page.waitForTimeout(seconds * 1000);
      const cpu1 = await cpuSeconds();
      const wall = (performance.now() - t0) / 1000;
      const frames = (await page.evaluate(() => window.framesDrawn)) - frames0;
      await context.close();
      const cpu = cpuBetween(cpu0, cpu1);
      results[name].perSecond.push(cpu * 1000 / wall);
      results[name].perFrame.push(cpu * 1000 / frames);
      results[name].fps = frames / wall;
    }
  }
  const bare = median(results.bare.perSecond);
  console.log(`${width} x ${height}, ${rounds} rounds of ${seconds} s:`);
  for (const [name, r] of Object.entries(results)) {
    const perSecond = median(r.perSecond);
    console.log(`  ${name.padEnd(7)} ${perSecond.toFixed(1).padStart(6)} ms CPU/s  ` +
      `${median(r.perFrame).toFixed(2).padStart(6)} ms/frame  ${r.fps.toFixed(1)} fps  ` +
      `${(perSecond / bare).toFixed(2)}x bare`);
  }
}
await server.close();
await browser.close();
