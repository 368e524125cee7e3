// The page under the Orca screen reader in Chromium: tests/ui/screen_reader.sh
// --web, the project's Orca test, which the window's CTest run also uses.
// Skipped where that script skips (status 77: Orca or a tool missing, or
// another Orca running for this user).

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { siteDir } from "./browser.js";

const script = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../ui/screen_reader.sh");

test("the error box heard once, Neue Werte heard after OK", async (t) => {
  const child = spawn("bash", [script, "--web", siteDir], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  child.stdout.setEncoding("utf8").on("data", (chunk) => { output += chunk; });
  child.stderr.setEncoding("utf8").on("data", (chunk) => { output += chunk; });
  const [code] = await once(child, "exit");
  if (code === 77) {
    t.skip(output.trim());
    return;
  }
  assert.equal(code, 0, output);
  assert.match(output, /^4 passed, 0 failed$/m);
});
