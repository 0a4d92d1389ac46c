// The page end to end in Debian's Chromium, headless: loading, the palette,
// painting under the pointer and under a finger, the modifiers, the wheel
// and the brush controls, quick taps and clicks, the views, pause and step,
// the touch controls, keys kept from the browser, pinching, a hidden tab,
// resizing and full screen, each at the sizes a player has: 1x, device
// pixel ratio 2, a phone of 390 x 844 with touch at ratio 3, and 1920 x
// 1080 in full screen. Then the faults: no font, no icon, no WebAssembly,
// no canvas, a lost canvas. Every check of the picture reads the
// screenshot's device pixels.
//
//   TESSOLIN_SITE=build/web/site node --test tests/web/page.test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { launchBrowser, serve } from './browser.mjs';

const site = process.env.TESSOLIN_SITE;
let browser, server;
before(async () => {
  browser = await launchBrowser();
  server = await serve(site);
});
after(async () => {
  await server?.close();
  await browser?.close();
});

// The colours that the checks look for.
const air = [25, 25, 25];
const sand = [255, 255, 0];
const coldAir = [5, 0, 255];  // air at 20 degrees in the temperature view
const white = [255, 255, 255];
const red = [255, 0, 0];
const rock = [128, 128, 128];
const water = [0, 128, 255];
const black = [0, 0, 0];

// The palette's squares in picture units: 32 wide at x 610, one every 40
// from y 159 (six items centred in the 550 units' height).
const paletteItem = (i) => ({ x: 626, y: 175 + 40 * i });
const items = ['sand', 'rock', 'water', 'heat', 'cool', 'none'];
// A cell's centre in picture units.
const cell = (x, y) => ({ x: x * 11 + 5, y: y * 11 + 5 });

async function openPage({ width, height, dpr = 1, touch = false }, setUp) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: dpr, hasTouch: touch, isMobile: touch,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  if (setUp) await setUp(page);
  await page.goto(server.url);
  return { context, page, errors, dpr, touch };
}

async function frames(page, n = 2) {
  const start = await page.evaluate(() => window.framesDrawn);
  await page.waitForFunction((s) => window.framesDrawn >= s, start + n);
}
// Past a 500 ms block and a frame after it.
async function settle(page) {
  await page.waitForTimeout(600);
  await frames(page, 2);
}

async function shot(page) {
  const png = PNG.sync.read(await page.screenshot());
  const at = (x, y) => {
    const i = (y * png.width + x) * 4;
    return [png.data[i], png.data[i + 1], png.data[i + 2]];
  };
  return { width: png.width, height: png.height, at };
}

// Where the picture lies on the canvas in device pixels, and unit <-> pixel.
async function pictureOf(session) {
  const { page, dpr } = session;
  const box = await page.evaluate(() => {
    const c = document.getElementById('picture');
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: c.width, h: c.height };
  });
  const widthLimits = box.w * 550 <= box.h * 650;
  const width = widthLimits ? box.w : Math.round(box.h * 650 / 550);
  const height = widthLimits ? Math.round(box.w * 550 / 650) : box.h;
  const left = Math.floor((box.w - width) / 2), top = Math.floor((box.h - height) / 2);
  const origin = { x: Math.round(box.x * dpr), y: Math.round(box.y * dpr) };
  return {
    canvas: box, left, top, width, height,
    // The screenshot's device pixel at the centre of a picture unit.
    pixel: (p) => ({
      x: origin.x + left + Math.floor((p.x + 0.5) * width / 650),
      y: origin.y + top + Math.floor((p.y + 0.5) * height / 550),
    }),
    // The page's CSS position over a picture unit.
    css: (p) => ({
      x: (origin.x + left + (p.x + 0.5) * width / 650) / dpr,
      y: (origin.y + top + (p.y + 0.5) * height / 550) / dpr,
    }),
  };
}

// The colours at picture units, read off one screenshot.
async function coloursAt(session, units) {
  const picture = await pictureOf(session);
  const image = await shot(session.page);
  return units.map((unit) => {
    const p = picture.pixel(unit);
    return image.at(p.x, p.y);
  });
}
const colourAt = async (session, unit) => (await coloursAt(session, [unit]))[0];

// A quick press of a mouse button, or a quick tap of a finger, at a picture unit.
async function press(session, unit, { button = 'left' } = {}) {
  const { page, touch } = session;
  const p = (await pictureOf(session)).css(unit);
  if (touch) {
    const cdp = await page.context().newCDPSession(page);
    const point = [{ x: p.x, y: p.y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down({ button });
    await page.mouse.up({ button });
  }
}

// A stroke from one unit to another, by the mouse's left button or a finger.
async function stroke(session, from, to, steps = 8) {
  const { page, touch } = session;
  const picture = await pictureOf(session);
  const points = Array.from({ length: steps + 1 }, (_, i) => picture.css({
    x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps,
  }));
  if (touch) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...points[0], id: 1 }] });
    for (const p of points.slice(1)) {
      await frames(page, 1);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...p, id: 1 }] });
    }
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.move(points[0].x, points[0].y);
    await page.mouse.down();
    for (const p of points.slice(1)) {
      await frames(page, 1);
      await page.mouse.move(p.x, p.y);
    }
    await frames(page, 1);
    await page.mouse.up();
  }
  await frames(page, 2);
}

// A touch control, tapped by a finger.
const tapControl = (session, selector) => session.page.tap(`#controls ${selector}`);

// A key, or the touch control that does what it does.
async function act(session, key, control) {
  if (session.touch) await tapControl(session, `button[${control}]`);
  else await session.page.keyboard.press(key);
}

// The brush one size smaller or larger: the wheel, or the touch control.
async function brushStep(session, step) {
  if (session.touch) await tapControl(session, `button[data-wheel="${step}"]`);
  else await session.page.mouse.wheel(0, -100 * step);
}

// Paused and past the block, or running again.
async function pause(session) {
  await act(session, 'Space', 'data-key="Space"');
  await settle(session.page);
}
const resume = pause;

// Whether the two rectangles (CSS pixels: x, y, width, height) overlap.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The brush outline's red square around a unit: its width in device pixels.
async function outlineWidth(session, around) {
  const picture = await pictureOf(session);
  const image = await shot(session.page);
  const centre = picture.pixel(around);
  const isRed = (x) => image.at(x, centre.y).join() === red.join();
  let leftEdge = centre.x, rightEdge = centre.x;
  while (leftEdge > 0 && !isRed(leftEdge)) --leftEdge;
  while (rightEdge < image.width - 1 && !isRed(rightEdge)) ++rightEdge;
  return rightEdge - leftEdge;
}

async function hover(session, unit) {
  const p = (await pictureOf(session)).css(unit);
  await session.page.mouse.move(p.x, p.y);
  await frames(session.page, 2);
}

// The touch controls' labels, in the order they show.
const touchControls = ['Pause', 'Step', 'Erase', 'Materials', 'Temperature', 'Full screen', 'Brush \u2212', '5',
  'Brush +'];

// The labels of the controls shown, each checked to lie wholly in the
// viewport and off the picture (not just the canvas: its margins are
// black), with its label whole.
async function controlsShown(session) {
  const { shown, canvas, viewport } = await session.page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
    const controls = [...document.querySelectorAll('#controls > *')].filter((e) => e.checkVisibility());
    return {
      shown: controls.map((e) => ({ label: e.textContent, box: box(e), clipped: e.scrollWidth > e.clientWidth })),
      canvas: box(document.getElementById('picture')),
      viewport: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
    };
  });
  const fit = await pictureOf(session);
  const dpr = session.dpr;
  const drawn = { x: canvas.x + fit.left / dpr, y: canvas.y + fit.top / dpr, width: fit.width / dpr, height: fit.height / dpr };
  for (const { label, box, clipped } of shown) {
    const where = `${label} at ${JSON.stringify(box)}`;
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height,
      `${where} lies in the viewport ${JSON.stringify(viewport)}`);
    assert.ok(!overlap(box, drawn), `${where} is off the picture at ${JSON.stringify(drawn)}`);
    assert.equal(clipped, false, `${where}: its label is whole`);
  }
  return shown.map((c) => c.label);
}

// Along the row and down the column through the grid's middle, the device
// pixels show 50 runs of air, as long as each other to a pixel: every cell
// is drawn and every gap shows, also where a gap is narrower than a pixel.
async function assertCellsAndGaps(session) {
  const picture = await pictureOf(session);
  const image = await shot(session.page);
  const centre = picture.pixel(cell(25, 25));
  const first = picture.pixel({ x: 0, y: 0 }), last = picture.pixel({ x: 549, y: 549 });
  const airRuns = (from, to, colourAt) => {
    const runs = [];
    let length = 0;
    for (let i = from; i <= to + 1; ++i) {
      if (i <= to && String(colourAt(i)) === String(air)) {
        ++length;
      } else if (length > 0) {
        runs.push(length);
        length = 0;
      }
    }
    return runs;
  };
  for (const runs of [airRuns(first.x, last.x, (x) => image.at(x, centre.y)),
    airRuns(first.y, last.y, (y) => image.at(centre.x, y))]) {
    assert.equal(runs.length, 50, `runs of air: ${runs}`);
    assert.ok(Math.max(...runs) - Math.min(...runs) <= 1, `runs of air: ${runs}`);
  }
}

// The checks at one size; the session runs them in this order.
function playsAt(name, size) {
  describe(`the page at ${name}`, () => {
    let s;
    before(async () => {
      s = await openPage(size);
      await s.page.waitForFunction(() => window.framesDrawn > 3);
      if (size.fullScreen) {
        await s.page.keyboard.press('F11');
        await s.page.waitForFunction(() => document.fullscreenElement !== null);
        await frames(s.page, 3);
      }
    });
    after(() => s.context.close());

    test('loads with no console error and draws the grid whole and centred', async () => {
      assert.deepEqual(s.errors, []);
      const picture = await pictureOf(s);
      assert.deepEqual(await colourAt(s, cell(0, 0)), air);
      assert.deepEqual(await colourAt(s, cell(49, 49)), air);
      // The picture fills the canvas along one side and is centred along the other.
      assert.ok(picture.width === picture.canvas.w || picture.height === picture.canvas.h);
      assert.ok(Math.abs(picture.canvas.w - picture.width - 2 * picture.left) <= 1);
      assert.ok(Math.abs(picture.canvas.h - picture.height - 2 * picture.top) <= 1);
      if (size.fullScreen) {
        assert.deepEqual([picture.canvas.w, picture.canvas.h], [1920, 1080]);
        assert.equal(await s.page.isVisible('#controls'), false);
      }
      if (size.touch) assert.equal(await s.page.isVisible('#controls'), true);
    });

    test('draws 50 equal cells with a gap beside each, across and down', () => assertCellsAndGaps(s));

    test('the controls shown lie wholly in the viewport and off the picture', async () => {
      const labels = await controlsShown(s);
      if (size.touch) assert.deepEqual(labels, touchControls);
      else assert.deepEqual(labels, []);  // no room beside the picture, or full screen
    });

    test('each palette item selects under the pointer or the finger', async () => {
      for (let i = 0; i < items.length; ++i) {
        await press(s, paletteItem(i));
        await frames(s.page, 2);
        // The ring, 3 units outside the 32-unit square, shows around this item only.
        for (let j = 0; j < items.length; ++j) {
          const ring = await colourAt(s, { x: 608, y: paletteItem(j).y });
          assert.deepEqual(ring, j === i ? white : black, `${items[i]} selected, ring at ${items[j]}`);
        }
      }
    });

    test('painting lands under the pointer or the finger, and erasing takes it away', async () => {
      await pause(s);
      await press(s, paletteItem(1));  // rock, which stays where it is painted
      for (let i = 0; i < 4; ++i) await brushStep(s, -1);  // size 1: one cell
      // Each cell pressed at a unit by its edge: its first, or the last of
      // the gap after it, which counts for it too. Half a unit off and the
      // paint lands in the next cell.
      const presses = [[[0, 0], { x: 0, y: 0 }], [[49, 0], { x: 549, y: 0 }], [[0, 49], { x: 0, y: 549 }],
        [[49, 49], { x: 549, y: 549 }], [[26, 17], { x: 296, y: 187 }], [[13, 30], { x: 143, y: 340 }]];
      const painted = presses.map(([at]) => at);
      const around = ([x, y]) => [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]
        .filter(([nx, ny]) => nx >= 0 && nx < 50 && ny >= 0 && ny < 50);
      for (const [, unit] of presses) await press(s, unit);
      await frames(s.page, 2);
      let seen = await coloursAt(s, painted.map(([x, y]) => cell(x, y)));
      painted.forEach((at, i) => assert.deepEqual(seen[i], rock, `rock at ${at}`));
      const neighbours = painted.flatMap(around);
      seen = await coloursAt(s, neighbours.map(([x, y]) => cell(x, y)));
      neighbours.forEach((at, i) => assert.deepEqual(seen[i], air, `air beside the rock, at ${at}`));
      // The right button erases; a finger erases while Erase is on.
      if (s.touch) await tapControl(s, '#erase');
      for (const [, unit] of presses) await press(s, unit, { button: 'right' });
      if (s.touch) await tapControl(s, '#erase');
      await frames(s.page, 2);
      seen = await coloursAt(s, painted.map(([x, y]) => cell(x, y)));
      painted.forEach((at, i) => assert.deepEqual(seen[i], air, `erased at ${at}`));
      for (let i = 0; i < 4; ++i) await brushStep(s, 1);
      await resume(s);
    });

    test('Space pauses: sand painted at the top stays, and falls once resumed', async () => {
      await pause(s);
      await press(s, paletteItem(0));
      await stroke(s, cell(10, 2), cell(20, 2));
      await frames(s.page, 4);
      assert.deepEqual(await colourAt(s, cell(15, 2)), sand, 'paused: the sand stays');
      await resume(s);
      // Down 47 rows to the floor, one a step at most.
      await frames(s.page, 60);
      assert.deepEqual(await colourAt(s, cell(15, 2)), air, 'running: the sand left the top');
      assert.deepEqual(await colourAt(s, cell(15, 49)), sand, 'running: the sand reached the floor');
    });

    test('the wheel or the brush controls change the outline', async () => {
      const at = cell(25, 20);
      // With touch the outline shows under a mouse, which a tablet may have too.
      const outline = async () => {
        await hover(s, at);
        return outlineWidth(s, at);
      };
      const picture = await pictureOf(s);
      const unit = picture.width / 650;
      // Size 5: 5 cells less the last gap, 54 units inside the red line.
      const five = await outline();
      assert.ok(Math.abs(five - 54 * unit) <= 2, `outline ${five} at size 5`);
      await brushStep(s, 1);
      // Size 6 covers 2 * 3 + 1 cells: two more.
      const six = await outline();
      assert.ok(Math.abs(six - five - 2 * 11 * unit) <= 2, `outline ${six} at size 6`);
      if (s.touch) assert.equal(await s.page.textContent('#brush-size'), '6');
      await brushStep(s, -1);
      assert.equal(await outline(), five);
      if (s.touch) assert.equal(await s.page.textContent('#brush-size'), '5');
    });

    test('1 and 2 switch the view', async () => {
      await act(s, 'Digit2', 'data-key="Digit2"');
      await frames(s.page, 2);
      assert.deepEqual(await colourAt(s, cell(30, 10)), coldAir);
      await act(s, 'Digit1', 'data-key="Digit1"');
      await frames(s.page, 2);
      assert.deepEqual(await colourAt(s, cell(30, 10)), air);
    });

    test('a quick tap of Space acts once, and F steps once while paused', async () => {
      await pause(s);
      if (s.touch) assert.equal(await s.page.textContent('#controls [data-key="Space"]'), 'Resume');
      await press(s, paletteItem(0));
      // One grain: the brush down to one cell.
      for (let i = 0; i < 4; ++i) await brushStep(s, -1);
      await press(s, cell(40, 5));
      await frames(s.page, 4);
      assert.deepEqual(await colourAt(s, cell(40, 5)), sand, 'paused: the grain stays');
      await act(s, 'KeyF', 'data-key="KeyF"');
      await settle(s.page);
      assert.deepEqual(await colourAt(s, cell(40, 5)), air, 'one step: the grain left');
      const below = await coloursAt(s, [39, 40, 41].map((x) => cell(x, 6)));
      assert.equal(below.filter((c) => c.join() === sand.join()).length, 1, 'one step: the grain is one row down');
      for (let i = 0; i < 4; ++i) await brushStep(s, 1);
      await resume(s);
      if (s.touch) assert.equal(await s.page.textContent('#controls [data-key="Space"]'), 'Pause');
    });

    test('a quick click or tap heats once, as strongly as the left modifiers say', async () => {
      await pause(s);
      await press(s, paletteItem(3));
      await act(s, 'Digit2', 'data-key="Digit2"');
      // Air at 20 degrees heated by 10 times the strength, once: 30 degrees
      // show as 30 / 1000 * 255, truncated, in red. Shift (5) wins over
      // Control (0.5); the right-hand keys count for nothing.
      const cases = [[[], 7], [['ShiftLeft'], 17], [['ControlLeft'], 6], [['ShiftLeft', 'ControlLeft'], 17],
        [['ShiftRight'], 7], [['ControlRight'], 7]];
      const used = s.touch ? cases.slice(0, 1) : cases;  // a finger has no keys
      const at = (i) => cell(5 + 8 * i, 30);
      for (const [i, [keys]] of used.entries()) {
        for (const key of keys) await s.page.keyboard.down(key);
        await press(s, at(i));
        await frames(s.page, 1);
        for (const key of keys) await s.page.keyboard.up(key);
      }
      await frames(s.page, 2);
      const seen = await coloursAt(s, used.map((_, i) => at(i)));
      used.forEach(([keys, red], i) => assert.deepEqual(seen[i], [red, 0, 255], `heated with ${keys.join('+') || 'no key'}`));
      await act(s, 'Digit1', 'data-key="Digit1"');
      await resume(s);
    });

    if (size.first) {
      // As other layouts send them: a key acts by its Latin letter where the
      // layout gives one (Dvorak's F is on the US Y), by its place where it
      // gives none (Russian), and 1 and 2 from the numpad, NumLock on or off.
      test('the keys follow the keyboard layout', async () => {
        const tap = (code, key) => s.page.evaluate(([code, key]) => {
          for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { code, key }));
        }, [code, key]);
        for (const [code, key, view] of [['Numpad2', '2', coldAir], ['Numpad1', '1', air],
          ['Numpad2', 'ArrowDown', coldAir], ['Numpad1', 'End', air]]) {
          await tap(code, key);
          await frames(s.page, 2);
          assert.deepEqual(await colourAt(s, cell(30, 10)), view, `${code} as ${key}`);
        }
        await pause(s);
        await press(s, paletteItem(0));
        for (let i = 0; i < 4; ++i) await brushStep(s, -1);
        await press(s, cell(40, 5));
        await frames(s.page, 2);
        let row = 5;
        for (const [code, key, steps] of [['KeyY', 'f', 1], ['KeyF', 'u', 0], ['KeyF', '\u0430', 1], ['KeyF', 'F', 1]]) {
          await tap(code, key);
          await settle(s.page);
          row += steps;
          const around = await coloursAt(s, [36, 37, 38, 39, 40, 41, 42, 43, 44].map((x) => cell(x, row)));
          assert.equal(around.filter((c) => c.join() === sand.join()).length, 1,
            `${code} as ${key}: the grain ${steps ? 'stepped' : 'stayed'}, in row ${row}`);
        }
        for (let i = 0; i < 4; ++i) await brushStep(s, 1);
        await resume(s);
      });

      test('the keys that the page binds never reach the browser; the others do', async () => {
        await s.page.evaluate(() => {
          window.keysSeen = [];
          // Added after the page's own listener, so called after it.
          window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
        });
        const keys = [['Space', true], ['Space', true], ['KeyF', true], ['Digit2', true], ['Digit1', true],
          ['Numpad2', true], ['Numpad1', true],
          ['ShiftLeft', true], ['ControlLeft', true], ['ShiftRight', false], ['KeyA', false], ['ArrowDown', false],
          ['PageDown', false], ['Tab', false]];
        for (const [code] of keys) {
          await s.page.keyboard.press(code);
          // A frame apart: 1 and 2 in one frame would show the temperature.
          await (code === 'Space' ? settle(s.page) : frames(s.page, 1));
        }
        assert.deepEqual(await s.page.evaluate(() => window.keysSeen), keys);
        assert.deepEqual(await s.page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
        await s.page.focus('#picture');
      });

      test('a hidden tab draws nothing, and the world waits', async () => {
        // Headless Chromium never hides a page: the page is told that it is
        // hidden, and its window minimised, where a browser gives a hidden
        // tab no animation frames.
        const cdp = await s.page.context().newCDPSession(s.page);
        const { windowId } = await cdp.send('Browser.getWindowForTarget');
        const hide = async (hidden) => {
          await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: hidden ? 'minimized' : 'normal' } });
          await s.page.evaluate((h) => {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
            Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
            document.dispatchEvent(new Event('visibilitychange'));
          }, hidden);
        };
        await hide(true);
        const before = await s.page.evaluate(() => window.framesDrawn);
        await s.page.waitForTimeout(1500);
        assert.equal(await s.page.evaluate(() => window.framesDrawn), before, 'no frame while hidden');
        await hide(false);
        await frames(s.page, 3);
        await cdp.detach();
      });
    }

    if (size.touch) {
      test('pinching and double taps never zoom the page', async () => {
        const picture = await pictureOf(s);
        const centre = picture.css(cell(25, 25));
        const cdp = await s.page.context().newCDPSession(s.page);
        const fingers = (d) => [{ x: centre.x - d, y: centre.y, id: 1 }, { x: centre.x + d, y: centre.y, id: 2 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
        for (let d = 30; d <= 150; d += 10) {
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        for (let tap = 0; tap < 2; ++tap) {
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...centre, id: 1 }] });
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        }
        await cdp.detach();
        await frames(s.page, 3);
        assert.deepEqual(await s.page.evaluate(() => [visualViewport.scale, document.documentElement.clientWidth]),
          [1, size.width]);
      });

      test('Erase makes the finger erase', async () => {
        await pause(s);
        await press(s, paletteItem(1));  // rock stays where it is painted
        await press(s, cell(20, 30));
        await frames(s.page, 2);
        assert.deepEqual(await colourAt(s, cell(20, 30)), rock);
        await tapControl(s, '#erase');
        assert.equal(await s.page.getAttribute('#erase', 'aria-pressed'), 'true');
        await press(s, cell(20, 30));
        await frames(s.page, 2);
        assert.deepEqual(await colourAt(s, cell(20, 30)), air);
        await tapControl(s, '#erase');
        assert.equal(await s.page.getAttribute('#erase', 'aria-pressed'), 'false');
        await resume(s);
      });
    }

    if (!size.fullScreen) {
      test('a resize keeps the picture whole and centred, and the controls off it', async () => {
        await s.page.setViewportSize({ width: size.height, height: size.width });
        await frames(s.page, 3);
        const picture = await pictureOf(s);
        assert.ok(picture.width === picture.canvas.w || picture.height === picture.canvas.h);
        assert.ok(Math.abs(picture.canvas.w - picture.width - 2 * picture.left) <= 1);
        assert.ok(Math.abs(picture.canvas.h - picture.height - 2 * picture.top) <= 1);
        assert.deepEqual(await coloursAt(s, [cell(0, 0), paletteItem(2)]), [air, water]);
        // Turned on its side, the margin beside the picture has room for the
        // full-screen control.
        assert.deepEqual(await controlsShown(s), s.touch ? touchControls : ['Full screen']);
      });

      test('the full-screen control switches full screen', async () => {
        const control = '#controls button[data-key="F11"]';
        if (s.touch) await tapControl(s, '[data-key="F11"]');
        else await s.page.click(control);
        await s.page.waitForFunction(() => document.fullscreenElement !== null);
        // Without touch the control hides in full screen, and F11 leaves it.
        if (s.touch) await tapControl(s, '[data-key="F11"]');
        else await s.page.keyboard.press('F11');
        await s.page.waitForFunction(() => document.fullscreenElement === null);
      });
    }

    test('no console error all along', () => {
      assert.deepEqual(s.errors, []);
    });
  });
}

playsAt('1x', { width: 800, height: 600, first: true });
playsAt('device pixel ratio 2', { width: 800, height: 600, dpr: 2 });
playsAt('a phone, 390 x 844 with touch at ratio 3', { width: 390, height: 844, dpr: 3, touch: true });
playsAt('1920 x 1080 in full screen', { width: 1920, height: 1080, fullScreen: true });

test('a viewport smaller than the picture still shows every cell and every gap', async () => {
  // Half a device pixel a unit, and 0.82: gaps narrower than a pixel, which
  // must still show as one.
  for (const size of [{ width: 325, height: 275 }, { width: 400, height: 300, dpr: 1.5 }]) {
    const s = await openPage(size);
    try {
      await s.page.waitForFunction(() => window.framesDrawn > 3);
      assert.deepEqual(s.errors, []);
      await assertCellsAndGaps(s);
    } finally {
      await s.context.close();
    }
  }
});

describe('the page when something fails', () => {
  // What fails, how the test makes it fail before the page loads or once it
  // plays, what the message in place of the picture says, and what the
  // console log names (the desktop's own text where it has one).
  const faults = [
    ['the font fails to load', (page) => page.route('**/LiberationSans-Regular.ttf', (r) => r.abort()), null,
      /font .*could not be loaded/, /font/],
    ['an icon fails to load', (page) => page.route('**/cool_element.png', (r) => r.abort()), null,
      /icon cool_element\.png could not be loaded/, /Failed to load image: cool_element\.png/],
    ['the browser has no WebAssembly', (page) => page.addInitScript(() => { delete window.WebAssembly; }), null,
      /no WebAssembly/, /WebAssembly/],
    ['the browser gives no 2D canvas',
      (page) => page.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; }), null,
      /no canvas/, /no canvas/],
    ['the canvas is lost', null,
      (page) => page.evaluate(() => document.getElementById('picture').dispatchEvent(new Event('contextlost'))),
      /took back the canvas/, /took back the canvas/],
  ];
  for (const [what, before, after, message, logged] of faults) {
    test(`when ${what}, the page says so in place of the picture and logs it`, async () => {
      const s = await openPage({ width: 800, height: 600 }, before);
      if (after) {
        await s.page.waitForFunction(() => window.framesDrawn > 1);
        await after(s.page);
      }
      await s.page.waitForSelector('#message:not([hidden])');
      assert.match(await s.page.textContent('#message'), message);
      assert.equal(await s.page.isVisible('#picture'), false);
      assert.equal(await s.page.isVisible('#controls'), false);
      assert.ok(s.errors.some((e) => logged.test(e)), `logged: ${s.errors.join(' | ')}`);
      await s.context.close();
    });
  }
});
