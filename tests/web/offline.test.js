// The served page as an installable one: its manifest as Chromium reads it, with
// every icon at the size it claims; its service worker, which lets a second visit
// start without the network; and a new build, whose worker replaces the old cache.
//
// FAILSAFE_WEB_BUILD names the browser build (default build-web).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { describe, it } = require("node:test");
const { launchBrowser, sleep, waitFor } = require("./browser");
const { decodePng } = require("./png");
const { serveFolder } = require("./server");

const kRoot = path.resolve(__dirname, "../..");
const kBuild = path.resolve(kRoot, process.env.FAILSAFE_WEB_BUILD || "build-web");
const kServedFiles = ["failsafe.html", "failsafe.js", "failsafe.wasm", "failsafe.data", "failsafe.webmanifest",
                      "failsafe-sw.js", "icons"];

// A browser on a page of the folder, served for the test; problems gathers its
// console errors and page errors.
async function withPage(folder, run) {
  const server = await serveFolder(folder);
  const chromium = await launchBrowser();
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const problems = [];
    page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
    page.on("pageerror", (error) => problems.push(String(error)));
    await page.goto(`${server.url}failsafe.html`, { waitUntil: "load" });
    await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
    await run(page, server, problems);
  } finally {
    await chromium.close();
    await server.close();
  }
}

// Once the worker has taken the page over with its cache filled.
const kept = () =>
  navigator.serviceWorker.controller !== null &&
  caches.keys().then((names) => names.length === 1 && names[0]);

describe("the page kept on the device", () => {
  it("has a manifest that Chromium reads without an error, with every icon at its size", async (t) => {
    const manifest = JSON.parse(fs.readFileSync(path.join(kBuild, "failsafe.webmanifest"), "utf8"));
    for (const field of ["name", "short_name", "description", "start_url", "scope", "display", "orientation",
                         "background_color", "theme_color", "icons"]) {
      assert.ok(manifest[field], `the manifest has ${field}`);
    }
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "landscape");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.ok(fs.existsSync(path.join(kBuild, manifest.start_url)), "the start page is in the build");
    for (const icon of manifest.icons) {
      const [width, height] = icon.sizes.split("x").map(Number);
      const image = decodePng(fs.readFileSync(path.join(kBuild, icon.src)));
      assert.deepEqual([image.width, image.height], [width, height], `${icon.src} is ${icon.sizes}`);
      assert.equal(icon.type, "image/png");
    }
    assert.ok(manifest.icons.some((icon) => Number(icon.sizes.split("x")[0]) >= 144),
              "an icon large enough for a home screen");

    await withPage(kBuild, async (page, server, problems) => {
      await waitFor(page, "the manifest's link", () => document.querySelector("link[rel=manifest]") !== null);
      const client = await page.createCDPSession();
      const read = await client.send("Page.getAppManifest");
      assert.equal(read.url, `${server.url}failsafe.webmanifest`);
      assert.deepEqual(read.errors, [], "Chromium's manifest parser finds no fault");
      await waitFor(page, "the worker", kept);
      const installable = await client.send("Page.getInstallabilityErrors");
      t.diagnostic(`installability: ${JSON.stringify(installable.installabilityErrors)}`);
      assert.deepEqual(installable.installabilityErrors, [], "Chromium would offer to install the page");
      assert.deepEqual(problems, []);
    });
  });

  it("starts without the network on the second visit", async () => {
    await withPage(kBuild, async (page, server, problems) => {
      const cache = await waitFor(page, "the worker and its cache", kept);
      assert.match(cache, /^failsafe-[0-9a-f]{16}$/);
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: "load" });
      await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
      const drawn = await page.evaluate(() => Module.framesDrawn);
      assert.ok(drawn >= 1, "the game drew its first picture offline");
      assert.deepEqual(problems, []);
    });
  });

  it("replaces the cache with a new build's", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "failsafe-build-"));
    try {
      for (const name of kServedFiles) {
        fs.cpSync(path.join(kBuild, name), path.join(folder, name), { recursive: true });
      }
      await withPage(folder, async (page, server, problems) => {
        const first = await waitFor(page, "the first build's cache", kept);
        // A new build: another version in its worker.
        const worker = path.join(folder, "failsafe-sw.js");
        const text = fs.readFileSync(worker, "utf8");
        const next = text.replace(/const kVersion = "[0-9a-f]+";/, 'const kVersion = "0123456789abcdef";');
        assert.notEqual(next, text, "the worker names its version");
        fs.writeFileSync(worker, next);
        await page.reload({ waitUntil: "load" });
        await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
        await waitFor(page, "the new build's cache alone",
                      () => caches.keys().then((names) => names.join() === "failsafe-0123456789abcdef"));
        assert.notEqual(first, "failsafe-0123456789abcdef");
        // And the next visit, offline, runs from it.
        await page.setOfflineMode(true);
        await page.reload({ waitUntil: "load" });
        await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
        assert.deepEqual(problems, []);
      });
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
