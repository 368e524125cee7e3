// The differential: the committed field sets computed natively (the
// library built for this machine, web_field_sets) and in the page (the
// library compiled to WebAssembly, through its calculate()), line
// for line byte-identical. The page imports the calculation's module from
// the tests' root.
//   UEBERHOLEN_NATIVE_FIELD_SETS   the native program (default build/tests/web/web_field_sets)

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { forEachEngine, openPage, testRoot } from "./browser.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const native = process.env.UEBERHOLEN_NATIVE_FIELD_SETS ?? path.join(here, "../../build/tests/web/web_field_sets");
const sets = readFileSync(path.join(here, "field_sets.txt"), "utf8");

forEachEngine((engine) => {
  test("field sets give the same texts natively and in the page", async () => {
    const expected = execFileSync(native, { input: sets, encoding: "utf8", maxBuffer: 1 << 26 });
    const { page, problems, close } = await openPage(engine, engine.url);
    const computed = await page.evaluate(async (text) => {
      const calc = await (await import("./calc.mjs")).default();
      const lines = text.split("\n").slice(0, -1);
      return lines.map((line) => {
        const fields = line.split("\t");
        while (fields.length < 4) fields.push("");
        const r = calc.calculate(...fields, ",");
        const feasible = r.feasible === undefined ? "-" : r.feasible ? "1" : "0";
        return [r.texts ? r.texts.join("|") : "-", feasible, r.w ?? "-", r.t ?? "-", r.error ?? "-"].join("\t");
      }).join("\n") + "\n";
    }, sets);
    const expectedLines = expected.split("\n");
    const computedLines = computed.split("\n");
    assert.equal(computedLines.length, expectedLines.length);
    assert.ok(expectedLines.length > 2000);
    for (let i = 0; i < expectedLines.length; i++) {
      assert.equal(computedLines[i], expectedLines[i], `field set ${i + 1}: ${sets.split("\n")[i]}`);
    }
    assert.deepEqual(problems, []);
    await close();
  });
}, { root: testRoot });
