// The page's own part: the event source and the drawing surface. Every
// decision (the keys, the buttons, the palette, painting, the step, the
// blocks) is the C++ frame's, compiled into tessolin-core.wasm; this file
// turns the browser's events into calls of it, runs its frames at 15 a
// second, and paints what it draws on one canvas in device pixels.
import createTessolinCore from './tessolin-core.js';

const framePeriod = 1000 / 15;
const fontFile = 'fonts/LiberationSans-Regular.ttf';
const iconFiles = ['heat_element.png', 'cool_element.png', 'none_element.png'];

const canvas = document.getElementById('picture');
const message = document.getElementById('message');
const controls = document.getElementById('controls');
const brushSizeOutput = document.getElementById('brush-size');
const eraseButton = document.getElementById('erase');
const pauseButton = controls.querySelector('[data-key="Space"]');
const materialsButton = controls.querySelector('[data-key="Digit1"]');
const temperatureButton = controls.querySelector('[data-key="Digit2"]');

let failed = false;
// Shows `text` in place of the picture and logs what failed.
function fail(text, cause) {
  if (failed) return;
  failed = true;
  console.error(`Tessolin: ${text}`, cause ?? '');
  canvas.hidden = true;
  controls.hidden = true;
  message.textContent = text;
  message.hidden = false;
}
window.addEventListener('error', (event) => fail('Tessolin stopped on an error.', event.error ?? event.message));
window.addEventListener('unhandledrejection', (event) => fail('Tessolin stopped on an error.', event.reason));

// ---------------------------------------------------------------------------
// The drawing surface: what the C++ side paints through, in device pixels.

const images = new Map();  // path -> HTMLImageElement, the loaded icons
let ctx = null;

const painter = {
  clear() {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  },
  fill(x, y, w, h, r, g, b, a) {
    ctx.fillStyle = `rgba(${r},${g},${b},${a / 255})`;
    ctx.fillRect(x, y, w, h);
  },
  // Lines of `text` from the baseline `y` down, `spacing` apart.
  text(text, x, y, size, spacing, r, g, b) {
    ctx.font = `${size}px Tessolin`;
    ctx.fillStyle = `rgb(${r},${g},${b})`;
    text.split('\n').forEach((line, i) => ctx.fillText(line, x, y + i * spacing));
  },
  image(path, x, y, w, h) {
    const picture = images.get(path);
    if (picture) ctx.drawImage(picture, x, y, w, h);
  },
  hasImage: (path) => images.has(path),
  toggleFullScreen() {
    const done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    done?.catch((error) => console.warn('Tessolin: full screen refused:', error.message));
  },
};

// ---------------------------------------------------------------------------
// Loading: the font, the icons and the module, each failure a message.

const tryAgain = 'Reload the page to try again.';

function loadImage(path) {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error(`Failed to load image: ${path}`));
    picture.src = path;
  });
}

async function load() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new PageFault('This browser has no WebAssembly, which Tessolin needs.');
  }
  ctx = canvas.getContext('2d', { alpha: false });
  if (!ctx) throw new PageFault('This browser gives Tessolin no canvas to draw on.');
  const font = new FontFace('Tessolin', `url(${fontFile})`);
  const loads = [
    font.load().then((face) => document.fonts.add(face), (error) => {
      throw new PageFault(`Tessolin's font (${fontFile}) could not be loaded.\n${tryAgain}`, error);
    }),
    ...iconFiles.map((path) => loadImage(path).then((picture) => images.set(path, picture), (error) => {
      throw new PageFault(`Tessolin's icon ${path} could not be loaded.\n${tryAgain}`, error);
    })),
  ];
  const core = createTessolinCore({ painter, print: console.log, printErr: console.error }).catch((error) => {
    throw new PageFault(`Tessolin could not start its WebAssembly module.\n${tryAgain}`, error);
  });
  await Promise.all(loads);
  return core;
}

class PageFault extends Error {
  constructor(text, cause) {
    super(text, { cause });
  }
}

// ---------------------------------------------------------------------------
// Layout: the canvas in device pixels, the controls beside the picture.

const pictureWidth = 650;
const pictureHeight = 550;
const touchDevice = matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
let core = null;

function layout() {
  const vw = document.documentElement.clientWidth;
  const vh = document.documentElement.clientHeight;
  // A viewport taller than the picture's shape has its margins above and
  // below the picture, a wider one left and right of it.
  const tall = vh * pictureWidth > vw * pictureHeight;
  controls.classList.toggle('touch', touchDevice);
  controls.classList.toggle('bottom', tall);
  controls.classList.toggle('right', !tall);
  let width = vw;
  let height = vh;
  controls.hidden = failed || (!touchDevice && document.fullscreenElement !== null);
  if (!controls.hidden) {
    const strip = controls.getBoundingClientRect();
    if (touchDevice) {
      // Every control, below the picture or right of it: the canvas takes
      // what the strip leaves.
      if (tall) height = Math.max(0, vh - strip.height);
      else width = Math.max(0, vw - strip.width);
    } else {
      // Only the full-screen control, in a corner of the margin where the
      // margin has room for it; the picture stays centred in the viewport.
      const margin = tall ? (vh - vw * pictureHeight / pictureWidth) / 2 : (vw - vh * pictureWidth / pictureHeight) / 2;
      controls.hidden = margin < (tall ? strip.height : strip.width);
    }
  }
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const dpr = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * dpr);
  canvas.height = Math.round(height * dpr);
  core?._tessolin_resize(canvas.width, canvas.height);
  needsDraw = true;
}

// ---------------------------------------------------------------------------
// Events. During a block the page takes no input: events wait, as they wait
// in a desktop's queue while the program sleeps, and reach the frame after it.

let blockedUntil = 0;
const waiting = [];
function deliver(call) {
  if (performance.now() < blockedUntil || !core) waiting.push(call);
  else call();
}

// A position on the canvas in device pixels.
function devicePoint(event) {
  const box = canvas.getBoundingClientRect();
  const dpr = canvas.width / box.width;
  return [Math.floor((event.clientX - box.left) * dpr), Math.floor((event.clientY - box.top) * dpr)];
}

// A key by its place (code) and what the layout makes of it (name); the
// page's own controls name a place only.
function key(code, name, down) {
  deliver(() => core.ccall('tessolin_key', null, ['string', 'string', 'number'], [code, name, down ? 1 : 0]));
}
function binds(code, name) {
  return core !== null && core.ccall('tessolin_binds', 'number', ['string', 'string'], [code, name]) !== 0;
}

window.addEventListener('keydown', (event) => {
  if (!binds(event.code, event.key)) return;
  event.preventDefault();
  key(event.code, event.key, true);
});
window.addEventListener('keyup', (event) => {
  if (!binds(event.code, event.key)) return;
  event.preventDefault();
  key(event.code, event.key, false);
});
window.addEventListener('blur', () => deliver(() => core._tessolin_focus_lost()));

// Mouse buttons, as DOM numbers them, by their bit in `buttons`.
const buttonBits = [[1, 0], [2, 2], [4, 1], [8, 3], [16, 4]];
let mouseButtons = 0;
let erasing = false;

function pointerButtons(event) {
  if (event.pointerType === 'mouse') return event.buttons;
  // One finger (the first on the screen) is the left button, or the right
  // one while Erase is on; further fingers do nothing.
  if (!event.isPrimary) return mouseButtons;
  const down = event.type === 'pointerdown' || (event.type === 'pointermove' && mouseButtons !== 0);
  return down ? (erasing ? 2 : 1) : 0;
}

function onPointer(event) {
  if (event.pointerType !== 'mouse' && !event.isPrimary) return;
  event.preventDefault();
  const [x, y] = devicePoint(event);
  deliver(() => core._tessolin_pointer(x, y));
  const buttons = pointerButtons(event);
  for (const [bit, button] of buttonBits) {
    if ((buttons & bit) !== (mouseButtons & bit)) {
      const down = (buttons & bit) !== 0;
      deliver(() => core._tessolin_button(button, down ? 1 : 0, x, y));
    }
  }
  mouseButtons = buttons;
  if (event.type === 'pointerdown') canvas.setPointerCapture(event.pointerId);
  if (event.pointerType !== 'mouse' && (event.type === 'pointerup' || event.type === 'pointercancel')) {
    deliver(() => core._tessolin_pointer_left());
  }
}
for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
  canvas.addEventListener(type, onPointer);
}
canvas.addEventListener('pointerleave', (event) => {
  if (event.pointerType === 'mouse' && mouseButtons === 0) deliver(() => core._tessolin_pointer_left());
});
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  const step = Math.sign(-event.deltaY);
  if (step !== 0) deliver(() => core._tessolin_wheel(step));
}, { passive: false });
// No double-tap zoom, no long-press menu, no gestures on older Safari.
for (const type of ['dblclick', 'gesturestart', 'gesturechange']) {
  document.addEventListener(type, (event) => event.preventDefault(), { passive: false });
}

// The controls: each does what its key or the wheel does, and shows the
// state that it changes.
function showState() {
  brushSizeOutput.value = core._tessolin_brush_size();
  pauseButton.textContent = core._tessolin_paused() ? 'Resume' : 'Pause';
  const temperature = core._tessolin_temperature_view() !== 0;
  materialsButton.setAttribute('aria-pressed', String(!temperature));
  temperatureButton.setAttribute('aria-pressed', String(temperature));
}
controls.addEventListener('pointerdown', (event) => event.preventDefault());
controls.addEventListener('click', (event) => {
  const button = event.target.closest('button');
  if (!button || !core) return;
  if (button === eraseButton) {
    erasing = !erasing;
    eraseButton.setAttribute('aria-pressed', String(erasing));
  } else if (button.dataset.key) {
    key(button.dataset.key, '', true);
    key(button.dataset.key, '', false);
  } else if (button.dataset.wheel) {
    const step = Number(button.dataset.wheel);
    deliver(() => core._tessolin_wheel(step));
  }
  canvas.focus();
});

window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
new ResizeObserver(layout).observe(document.documentElement);

// ---------------------------------------------------------------------------
// The frames: 15 a second while the tab shows. A hidden tab takes no frame,
// so the world waits until it shows again, and then goes on from where it
// was, without the frames it missed; what was held when it hid is let go.

let needsDraw = true;
let due = 0;
let pendingDraw = false;
window.framesDrawn = 0;

// Counts a frame drawn; the first is marked on the page's performance
// timeline, which bench/web/first_frame.mjs reads.
function frameDrawn() {
  if (window.framesDrawn++ === 0) performance.mark('tessolin-first-frame');
}

document.addEventListener('visibilitychange', () => {
  if (document.hidden) deliver(() => core._tessolin_focus_lost());
});

function tick(now) {
  requestAnimationFrame(tick);
  if (failed || document.hidden) return;
  if (now < blockedUntil) return;
  if (pendingDraw) {
    // The frame before the block is shown when the block ends, as the
    // desktop shows it after its sleep.
    pendingDraw = false;
    core._tessolin_draw();
    frameDrawn();
    due = now + framePeriod;
    return;
  }
  while (waiting.length > 0) waiting.shift()();
  if (now + 1 < due) {
    if (needsDraw) core._tessolin_draw();
    needsDraw = false;
    return;
  }
  due = Math.max(due + framePeriod, now);
  const block = core._tessolin_frame();
  showState();
  if (block > 0) {
    blockedUntil = now + block;
    pendingDraw = true;
    return;
  }
  core._tessolin_draw();
  needsDraw = false;
  frameDrawn();
}

canvas.addEventListener('contextlost', () => fail(`The browser took back the canvas that Tessolin draws on.\n${tryAgain}`));

try {
  core = await load();
  layout();
  canvas.focus();
  requestAnimationFrame(tick);
} catch (error) {
  if (error instanceof PageFault) fail(error.message, error.cause);
  else fail('Tessolin could not start.', error);
}
