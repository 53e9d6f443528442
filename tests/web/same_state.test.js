// The browser build computes what the desktop build computes: the headless runner
// built for Node plays the committed mission and a stretch of seeded random input,
// and its state lines and screenshots must equal the native runner's, line for
// line and pixel for pixel.
//
// The browser's C library (musl) and the desktop's (glibc) disagree in the last
// bit of sinf or cosf for about 3% of the angles in [1, 2) (122,033 of the
// 4,194,304 floats there). The game feeds those into steps of a few hundredths of
// a square, so the difference is some 1e-9 on a coordinate whose own last bit is
// worth 4e-6, and it is lost in the rounding of the sum nearly always: over the
// whole mission and the soaks tried (seeds 2 to 5 for 40,000 frames, 7 for
// 20,000) both builds agree to the bit. Should a line ever differ, this names the
// first one; find out why before accepting it.
//
// FAILSAFE_WEB_BUILD names the browser build (default build-web), FAILSAFE_BUILD the
// native one (default build).
"use strict";
const assert = require("node:assert/strict");
const { execFileSync, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { describe, it } = require("node:test");
const { decodePng } = require("./png");

const kRoot = path.resolve(__dirname, "../..");
const kWebBuild = path.resolve(kRoot, process.env.FAILSAFE_WEB_BUILD || "build-web");
const kNativeBuild = path.resolve(kRoot, process.env.FAILSAFE_BUILD || "build");
const kMission = path.join("tests", "replay", "mission.txt");

const kRunners = {
  native: (args) => [path.join(kNativeBuild, "bin", "failsafe-replay"), args],
  node: (args) => [process.execPath, [path.join(kWebBuild, "failsafe-replay.js"), ...args]],
};

// Runs one runner from the repository root, where it finds data/; its output lines.
function run(runner, args) {
  const [program, programArgs] = kRunners[runner](args);
  const output = execFileSync(program, programArgs, { cwd: kRoot, encoding: "utf8", maxBuffer: 1 << 24 });
  return output.split("\n").filter((line) => line !== "");
}

function assertSameLines(native, node) {
  assert.ok(native.length > 0, "the native runner printed state lines");
  for (let i = 0; i < Math.max(native.length, node.length); i++) {
    assert.equal(node[i], native[i], `state line ${i + 1} differs`);
  }
}

describe("the Node build of the runner", () => {
  it("plays the mission to the same state lines and pictures as the native runner", () => {
    const shots = fs.mkdtempSync(path.join(os.tmpdir(), "failsafe-same-state-"));
    try {
      const lines = {};
      for (const runner of Object.keys(kRunners)) {
        lines[runner] = run(runner, [kMission, "--shots", path.join(shots, runner)]);
      }
      assertSameLines(lines.native, lines.node);

      const names = fs.readdirSync(path.join(shots, "native")).sort();
      assert.ok(names.length > 0, "the mission takes screenshots");
      assert.deepEqual(fs.readdirSync(path.join(shots, "node")).sort(), names);
      for (const name of names) {
        const [native, node] = ["native", "node"].map((runner) =>
          decodePng(fs.readFileSync(path.join(shots, runner, name))));
        assert.deepEqual([node.width, node.height], [native.width, native.height], name);
        assert.ok(node.rgb.equals(native.rgb), `${name}: the pictures differ`);
      }
    } finally {
      fs.rmSync(shots, { recursive: true, force: true });
    }
  });

  it("refuses a FIFO for a script at once, as the native runner does", () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "failsafe-fifo-"));
    try {
      const fifo = path.join(folder, "script.txt");
      execFileSync("mkfifo", [fifo]);
      for (const runner of Object.keys(kRunners)) {
        const [program, programArgs] = kRunners[runner]([fifo]);
        // With no writer ever coming, a runner that opened it would wait for good.
        const result = spawnSync(program, programArgs, { cwd: kRoot, encoding: "utf8", timeout: 10000 });
        assert.equal(result.status, 2, `${runner}: exit ${result.status} (${result.signal ?? "no signal"})`);
        assert.equal(result.stderr, `${fifo}: not a regular file\n`, runner);
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });

  it("ends a soak of seeded random input in the same state as the native runner", () => {
    const args = ["--soak", "11", "6000"];
    assertSameLines(run("native", args), run("node", args));
  });
});
