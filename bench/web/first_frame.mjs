#!/usr/bin/env node
// How long the page takes from navigation to its first frame, served on the
// loopback by Python's http.server, each run in a new browser context (an
// empty cache). A measurement, not a test: nothing is asserted.
//
//   bench/web/first_frame.mjs SITE [--runs N]
//
// The first frame is the page's performance mark "tessolin-first-frame",
// set when page.js has drawn it on the canvas; its time is counted from the
// navigation's start. Also printed: when the last of the files that the
// page asks for (its script and style, the module, the font, the icons;
// not the favicon, which the browser asks for by itself, later) had
// arrived. Prints, per size, the median and the slowest of the runs, in
// milliseconds.
import { launchBrowser, serve } from '../../tests/web/browser.mjs';

const args = process.argv.slice(2);
const site = args[0];
const runsAt = args.indexOf('--runs');
const runs = runsAt < 0 ? 10 : Number(args[runsAt + 1]);
if (!site || site.startsWith('--')) {
  console.error('usage: first_frame.mjs SITE [--runs N]');
  process.exit(2);
}

const sizes = [
  ['650 x 550 at 1x', { viewport: { width: 650, height: 550 }, deviceScaleFactor: 1 }],
  ['1920 x 1080 at 1x', { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 }],
  ['390 x 844 at 3x, touch', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }],
];

const browser = await launchBrowser();
const server = await serve(site);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`${runs} runs each, milliseconds from the navigation's start:`);
for (const [name, options] of sizes) {
  const firstFrame = [];
  const filesIn = [];
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('tessolin-first-frame').length > 0);
    const times = await page.evaluate(() => ({
      frame: performance.getEntriesByName('tessolin-first-frame')[0].startTime,
      files: Math.max(...performance.getEntriesByType('resource')
        .filter((r) => !r.name.endsWith('/favicon.ico')).map((r) => r.responseEnd)),
    }));
    firstFrame.push(times.frame);
    filesIn.push(times.files);
    await context.close();
  }
  console.log(`  ${name.padEnd(24)} first frame: median ${median(firstFrame).toFixed(0).padStart(4)}, ` +
    `slowest ${Math.max(...firstFrame).toFixed(0).padStart(4)}   ` +
    `last file in: median ${median(filesIn).toFixed(0).padStart(4)}`);
}
await server.close();
await browser.close();
