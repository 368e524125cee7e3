// Runs last in the module: the calculation as the page calls it, over the
// C functions of calc_bindings.cpp. calculate() gives the texts of one
// press of "Rechnen" as the result view shows them, in the window's order
// of steps; on an error the steps before it still count:
//   calculate(v1, v2, L1, L2, separator) ->
//     { texts?: [v1, v2, L1, L2] (written back after an exchange),
//       feasible?: bool, w?: text, t?: text, error?: the box's text }
//   calculate("100", "105", "15", "15", ",") -> { feasible: true, w: "2782,50", t: "95,40" }
//   calculate("abc", "105", "15", "15", ",")
//       -> { error: "'\u2068abc\u2069' ist kein gültiger Gleitkommawert." }
// Texts go in as their UTF-16 code units, NUL characters and lone
// surrogates included (the bindings are given each text's length and make
// the library's UTF-8 of it), and come back decoded from the bytes the
// library wrote.
(() => {
  const decoder = new TextDecoder();

  // Calls call(...pointer and length of each text) with the texts' code
  // units in the module's memory for the duration of the call.
  function withTexts(texts, call) {
    // malloc's blocks are aligned for any type, so every text's units are.
    const block = _malloc(2 * texts.reduce((total, text) => total + text.length, 0) || 2);
    const args = [];
    let at = block;
    for (const text of texts) {
      const units = new Uint16Array(HEAPU8.buffer, at, text.length);
      for (let i = 0; i < text.length; i++) units[i] = text.charCodeAt(i);
      args.push(at, text.length);
      at += 2 * text.length;
    }
    try {
      return call(...args);
    } finally {
      _free(block);
    }
  }

  Module["calculate"] = (v1, v2, L1, L2, separator) => {
    const calculation = withTexts([v1, v2, L1, L2, separator], _calculate);
    try {
      const text = (slot) => {
        const data = _calculationTextData(calculation, slot);
        return decoder.decode(HEAPU8.subarray(data, data + _calculationTextSize(calculation, slot)));
      };
      const result = {};
      if (_calculationTextSize(calculation, 0) !== 0) result.texts = [text(0), text(1), text(2), text(3)];
      const status = _calculationStatus(calculation);
      if (status === 2) {
        result.error = text(6);
      } else {
        result.feasible = status === 0;
        if (result.feasible) {
          result.w = text(4);
          result.t = text(5);
        }
      }
      return result;
    } finally {
      _freeCalculation(calculation);
    }
  };
})();
