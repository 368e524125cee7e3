// Runs last in the module: the calculation's functions as the page calls
// them, over the C functions of calc_bindings.cpp. Where the library raises
// an error, a function throws a CalcError (also on the module) whose
// message is the error box's text; nothing else throws one.
//   readInput(v1, v2, L1, L2, separator) -> { v1, v2, L1, L2 }
//   orderVehicles(input, separator)      -> { input, exchanged, texts }
//       texts: the four texts to write back when exchanged, [] otherwise
//   computeOvertaking(input)             -> { feasible, w, t }
//   formatFixed2(value, separator)       -> the text
//   readInput("100", "105", "15", "4,5", ",") -> { v1: 100, v2: 105, L1: 15, L2: 4.5 }
//   readInput("abc", "105", "15", "15", ",") throws
//       CalcError("'\u2068abc\u2069' ist kein gültiger Gleitkommawert.")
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

  const text = (slot) => {
    const data = _resultTextData(slot);
    return decoder.decode(HEAPU8.subarray(data, data + _resultTextSize(slot)));
  };
  class CalcError extends Error {}
  CalcError.prototype.name = "CalcError";
  Module["CalcError"] = CalcError;
  // A binding's status: 0, or 1 with the error box's text in text slot 0.
  const check = (status) => {
    if (status) throw new CalcError(text(0));
  };
  const values = () => ({ v1: _resultValue(0), v2: _resultValue(1), L1: _resultValue(2), L2: _resultValue(3) });

  Module["readInput"] = (v1, v2, L1, L2, separator) => {
    check(withTexts([v1, v2, L1, L2, separator], _callReadInput));
    return values();
  };

  Module["orderVehicles"] = (input, separator) => {
    check(withTexts([separator], (...sep) => _callOrderVehicles(input.v1, input.v2, input.L1, input.L2, ...sep)));
    const exchanged = _resultFlag() === 1;
    return { input: values(), exchanged, texts: exchanged ? [text(0), text(1), text(2), text(3)] : [] };
  };

  Module["computeOvertaking"] = (input) => {
    check(_callComputeOvertaking(input.v1, input.v2, input.L1, input.L2));
    return { feasible: _resultFlag() === 1, w: _resultValue(0), t: _resultValue(1) };
  };

  Module["formatFixed2"] = (value, separator) => {
    check(withTexts([separator], (...sep) => _callFormatFixed2(value, ...sep)));
    return text(0);
  };
})();
