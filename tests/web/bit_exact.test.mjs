// The world compiled to WebAssembly against the native one: the same seeded
// run of scripted strokes (world_trace.cpp) prints the same digest after
// every step and the same element, state and temperature bits in every cell
// after the last. On a difference it names the first step, or the first
// cell, where the two part.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

const run = (command, args) =>
  execFileSync(command, args, { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });

test('the WebAssembly world steps bit for bit as the native one', () => {
  const native = run(process.env.TESSOLIN_NATIVE_TRACE, []).split('\n');
  // The module's glue predates node's own fetch, which would load the
  // WebAssembly by URL instead of from the file.
  const wasm = run(process.execPath, ['--no-experimental-fetch', process.env.TESSOLIN_WASM_TRACE])
    .split('\n');
  assert.equal(native.filter((line) => line.startsWith('step ')).length, 2000);
  assert.equal(native.filter((line) => line.startsWith('cell ')).length, 50 * 50);
  const first = native.findIndex((line, i) => line !== wasm[i]);
  assert.equal(first, -1,
    `first difference: native "${native[first]}", WebAssembly "${wasm[first]}"`);
  assert.equal(wasm.length, native.length);
});
