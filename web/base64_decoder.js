// Runs first in calc.mjs, the module the tests import: the embedded .wasm
// is decoded by the browser's own Uint8Array.fromBase64 where there is
// one. The module's portable decoder turns the text into bytes one
// character at a time, a loop hot enough that the engine stops to optimise
// it, milliseconds on every import.
if (typeof Uint8Array.fromBase64 === "function") {
  intArrayFromBase64 = (text) => Uint8Array.fromBase64(text);
}
