// scripts/web.sh as a newcomer starts it: on the port given, and with one
// line saying so when that port is taken. It builds build-web/ first, which
// scripts/test.sh has built already.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

const webSh = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../scripts/web.sh");

// Runs web.sh with `args`: the child, and its stdout and stderr as they come.
function start(args) {
  const child = spawn("bash", [webSh, ...args], { stdio: ["ignore", "pipe", "pipe"], detached: true });
  const output = { stdout: "", stderr: "" };
  child.stdout.setEncoding("utf8").on("data", (chunk) => { output.stdout += chunk; });
  child.stderr.setEncoding("utf8").on("data", (chunk) => { output.stderr += chunk; });
  const ended = once(child, "exit").then(([code]) => code);
  return { child, output, ended };
}

// The last line web.sh wrote to stderr, after the build's own lines.
const lastLine = (text) => text.trimEnd().split("\n").at(-1);

describe("web.sh --port", () => {
  test("a taken port: one line naming it, no traceback, status 1", async () => {
    const holder = net.createServer();
    holder.listen(0, "127.0.0.1");
    await once(holder, "listening");
    const { port } = holder.address();
    try {
      const { output, ended } = start(["--port", String(port)]);
      assert.equal(await ended, 1);
      assert.equal(lastLine(output.stderr),
        `static_server.py: cannot listen on 127.0.0.1 port ${port}: Address already in use`);
      assert.doesNotMatch(output.stderr, /Traceback/);
      assert.doesNotMatch(output.stdout, /Serving HTTP/);
    } finally {
      holder.close();
    }
  });

  test("the site served on the port given (0: a free one)", async () => {
    const { child, output, ended } = start(["--port=0"]);
    try {
      const port = await new Promise((resolve, reject) => {
        child.stdout.on("data", () => {
          const found = /port (\d+) /.exec(output.stdout);
          if (found) resolve(found[1]);
        });
        ended.then((code) => reject(new Error(`web.sh ended with ${code}: ${output.stderr}`)));
      });
      const response = await fetch(`http://127.0.0.1:${port}/`);
      assert.equal(response.status, 200);
      assert.match(await response.text(), /<title>Form1<\/title>/);
    } finally {
      process.kill(-child.pid);
      await ended;
    }
  });

  const rows = [
    ["no number after --port", ["--port"], "web.sh: --port needs a number; usage: scripts/web.sh [--port N] | --build"],
    ["a port that is no number", ["--port", "80a"], "web.sh: the port must be a number from 0 to 65535, not '80a'"],
    ["a port beyond 65535", ["--port", "65536"], "web.sh: the port must be a number from 0 to 65535, not '65536'"],
    ["an unknown argument", ["--prot", "8080"],
      "web.sh: unknown argument '--prot'; usage: scripts/web.sh [--port N] | --build"],
  ];
  for (const [name, args, line] of rows) {
    test(`refused before building: ${name}`, async () => {
      const { output, ended } = start(args);
      assert.equal(await ended, 2);
      assert.equal(output.stderr, `${line}\n`);
      assert.equal(output.stdout, "");
    });
  }
});
