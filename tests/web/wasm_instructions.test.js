// The built WebAssembly holds none of the legacy exception-handling
// instructions (try, catch, catch_all, delegate, rethrow), which engines
// deprecate: Firefox warns on every start of a module that uses them, in
// its own console, which no page event carries. Read from binaryen's
// disassembly (wasm-dis, installed with emscripten).

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { siteDir, testRoot } from "./server.js";

const LEGACY = /\((try|catch|catch_all|delegate|rethrow)\b/g;

// The instructions of `wasm` (bytes) that are legacy exception handling,
// with how often each occurs: { try: 97, … }.
async function legacyInstructions(wasm) {
  const dir = await mkdtemp(path.join(tmpdir(), "ueberholen-wasm-"));
  try {
    await writeFile(path.join(dir, "module.wasm"), wasm);
    const text = execFileSync("wasm-dis", [path.join(dir, "module.wasm")], { encoding: "utf8", maxBuffer: 1 << 26 });
    assert.match(text, /^\(module/);
    const found = {};
    for (const [, name] of text.matchAll(LEGACY)) found[name] = (found[name] ?? 0) + 1;
    return found;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test("the page's module and the calculation's module hold no legacy exception handling", async () => {
  // The page's own build, its .wasm beside it, and calc.mjs, the .wasm in it as base64.
  const page = await readFile(path.join(siteDir, "../single-parts/calc_single.wasm"));
  const module = await readFile(path.join(testRoot, "calc.mjs"), "utf8");
  const base64 = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(module);
  assert.ok(base64, "calc.mjs carries no .wasm");
  assert.deepEqual(await legacyInstructions(page), {});
  assert.deepEqual(await legacyInstructions(Buffer.from(base64[1], "base64")), {});
});

test("the check finds legacy exception handling where it is", async () => {
  // A module of one function: try (result i32) (i32.const 1) delegate 0.
  const fixture = Buffer.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7f, // type: () -> i32
    0x03, 0x02, 0x01, 0x00, // function 0 of type 0
    0x0a, 0x0a, 0x01, 0x08, 0x00, 0x06, 0x7f, 0x41, 0x01, 0x18, 0x00, 0x0b, // code
  ]);
  assert.deepEqual(await legacyInstructions(fixture), { try: 1, delegate: 1 });
});
