// The page end to end in Debian's Chromium, headless: loading, the palette,
// painting under the pointer and under a finger, the wheel and the brush
// controls, quick taps and clicks, the views, pause and step, the touch
// controls, resizing and full screen, each at the sizes a player has: 1x,
// device pixel ratio 2, a phone of 390 x 844 with touch at ratio 3, and
// 1920 x 1080 in full screen. Then the faults: no font, no icon, no
// WebAssembly. Every check reads the screenshot's device pixels.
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

async function colourAt(session, unit) {
  const picture = await pictureOf(session);
  const image = await shot(session.page);
  const p = picture.pixel(unit);
  return image.at(p.x, p.y);
}

// A press where the mouse or the finger is, at a picture unit.
async function press(session, unit, { button = 'left', hold = 0 } = {}) {
  const { page, touch } = session;
  const p = (await pictureOf(session)).css(unit);
  if (touch) {
    const cdp = await page.context().newCDPSession(page);
    const point = [{ x: p.x, y: p.y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    if (hold) await page.waitForTimeout(hold);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down({ button });
    if (hold) await page.waitForTimeout(hold);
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

// A key, or the touch control that does what it does.
async function act(session, key, control) {
  if (session.touch) await session.page.click(`#controls button[${control}]`);
  else await session.page.keyboard.press(key);
}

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

    test('Space pauses: sand painted at the top stays, and falls once resumed', async () => {
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
      await press(s, paletteItem(0));
      await stroke(s, cell(10, 2), cell(20, 2));
      await frames(s.page, 4);
      assert.deepEqual(await colourAt(s, cell(15, 2)), sand, 'paused: the sand stays');
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
      // Down 47 rows to the floor, one a step at most.
      await frames(s.page, 60);
      assert.deepEqual(await colourAt(s, cell(15, 2)), air, 'running: the sand left the top');
      assert.deepEqual(await colourAt(s, cell(15, 49)), sand, 'running: the sand reached the floor');
    });

    test('the wheel or the brush controls change the outline', async () => {
      if (s.touch) {
        // A finger leaves no outline; the size shows beside the controls.
        const size = () => s.page.textContent('#brush-size');
        const before = Number(await size());
        await s.page.click('#controls button[data-wheel="1"]');
        await frames(s.page, 2);
        assert.equal(Number(await size()), before + 1);
        await s.page.click('#controls button[data-wheel="-1"]');
        await frames(s.page, 2);
        assert.equal(Number(await size()), before);
        return;
      }
      const at = cell(25, 20);
      await hover(s, at);
      const picture = await pictureOf(s);
      const unit = picture.width / 650;
      const pitch = 11 * unit;
      // Size 5: 5 cells less the last gap, 54 units inside the red line.
      const five = await outlineWidth(s, at);
      assert.ok(Math.abs(five - 54 * unit) <= 2, `outline ${five} at size 5`);
      await s.page.mouse.wheel(0, -100);
      await frames(s.page, 2);
      const seven = await outlineWidth(s, at);  // size 6: 2 * 3 + 1 cells
      assert.ok(Math.abs(seven - five - 2 * pitch) <= 2, `outline ${seven} after the wheel`);
      await s.page.mouse.wheel(0, 100);
      await frames(s.page, 2);
      assert.equal(await outlineWidth(s, at), five);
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
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
      await press(s, paletteItem(0));
      // One grain: the brush down to one cell.
      for (let i = 0; i < 5; ++i) {
        if (s.touch) await s.page.click('#controls button[data-wheel="-1"]');
        else await s.page.mouse.wheel(0, 100);
      }
      await press(s, cell(40, 5));
      await frames(s.page, 4);
      assert.deepEqual(await colourAt(s, cell(40, 5)), sand, 'paused: the grain stays');
      await act(s, 'KeyF', 'data-key="KeyF"');
      await settle(s.page);
      assert.deepEqual(await colourAt(s, cell(40, 5)), air, 'one step: the grain left');
      const below = [39, 40, 41].map((x) => colourAt(s, cell(x, 6)));
      assert.equal((await Promise.all(below)).filter((c) => c.join() === sand.join()).length, 1,
        'one step: the grain is one row down');
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
    });

    test('a quick click heats once', async () => {
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
      await press(s, paletteItem(3));
      await act(s, 'Digit2', 'data-key="Digit2"');
      await press(s, cell(5, 30));
      await frames(s.page, 3);
      // 20 degrees + 10 once: 30 / 1000 * 255 truncates to 7; twice would give 10.
      assert.deepEqual(await colourAt(s, cell(5, 30)), [7, 0, 255]);
      await act(s, 'Digit1', 'data-key="Digit1"');
      await act(s, 'Space', 'data-key="Space"');
      await settle(s.page);
    });

    if (size.touch) {
      test('Erase makes the finger erase', async () => {
        await s.page.click('#controls button[data-key="Space"]');
        await settle(s.page);
        await press(s, paletteItem(1));  // rock stays where it is painted
        await press(s, cell(20, 30));
        await frames(s.page, 2);
        assert.deepEqual(await colourAt(s, cell(20, 30)), [128, 128, 128]);
        await s.page.click('#erase');
        await press(s, cell(20, 30));
        await frames(s.page, 2);
        assert.deepEqual(await colourAt(s, cell(20, 30)), air);
        await s.page.click('#erase');
        await s.page.click('#controls button[data-key="Space"]');
        await settle(s.page);
      });
      test('the full-screen control switches full screen', async () => {
        await s.page.click('#controls button[data-key="F11"]');
        await s.page.waitForFunction(() => document.fullscreenElement !== null);
        await s.page.click('#controls button[data-key="F11"]');
        await s.page.waitForFunction(() => document.fullscreenElement === null);
      });
    }

    test('a resize keeps the picture whole and centred', async () => {
      if (size.fullScreen) return;
      await s.page.setViewportSize({ width: size.height, height: size.width });
      await frames(s.page, 3);
      const picture = await pictureOf(s);
      assert.ok(Math.abs(picture.canvas.w - picture.width - 2 * picture.left) <= 1);
      assert.ok(Math.abs(picture.canvas.h - picture.height - 2 * picture.top) <= 1);
      assert.deepEqual(await colourAt(s, cell(0, 0)), air);
      assert.deepEqual(await colourAt(s, paletteItem(2)), [0, 128, 255]);
      assert.deepEqual(s.errors, []);
    });
  });
}

playsAt('1x', { width: 800, height: 600 });
playsAt('device pixel ratio 2', { width: 800, height: 600, dpr: 2 });
playsAt('a phone, 390 x 844 with touch at ratio 3', { width: 390, height: 844, dpr: 3, touch: true });
playsAt('1920 x 1080 in full screen', { width: 1920, height: 1080, fullScreen: true });

describe('the page when something fails', () => {
  const faults = [
    ['the font', (page) => page.route('**/LiberationSans-Regular.ttf', (r) => r.abort()), /font/],
    ['an icon', (page) => page.route('**/cool_element.png', (r) => r.abort()), /icon cool_element\.png/],
    ['WebAssembly', (page) => page.addInitScript(() => { delete window.WebAssembly; }), /WebAssembly/],
  ];
  for (const [what, spoil, expected] of faults) {
    test(`without ${what} the page says so in place of the picture`, async () => {
      const s = await openPage({ width: 800, height: 600 }, spoil);
      await s.page.waitForSelector('#message:not([hidden])');
      assert.match(await s.page.textContent('#message'), expected);
      assert.equal(await s.page.isVisible('#picture'), false);
      assert.ok(s.errors.some((e) => expected.test(e)), `logged: ${s.errors.join(' | ')}`);
      await s.context.close();
    });
  }
});
