// Starts the machine's own Chromium headless through puppeteer-core, which
// downloads no browser of its own (FAILSAFE_CHROMIUM names another binary), and
// waits in its pages for what the tests need to see.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

function findChromium() {
  const candidates = [process.env.FAILSAFE_CHROMIUM, "/usr/lib/chromium/chromium"];
  for (const folder of (process.env.PATH || "").split(path.delimiter)) {
    candidates.push(path.join(folder, "chromium"));
  }
  return candidates.find((file) => file && fs.existsSync(file));
}

async function launchBrowser() {
  const executablePath = findChromium();
  if (!executablePath) {
    throw new Error("no chromium found: install Debian's chromium or set FAILSAFE_CHROMIUM");
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "failsafe-chromium-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    // This machine reaches no network: without these Chromium keeps trying.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to start as root; nobody else needs it turned off.
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({ executablePath, headless: true, args, defaultViewport: null });
  // { browser, close() }: close ends the browser, then removes its profile, which
  // it may still be writing to while it shuts down.
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What the page says from now on: every console line (the game's stderr arrives as
// warnings) and its problems, the console's errors and the page's own.
function watchPage(page) {
  const problems = [];
  const lines = [];
  page.on("console", (message) => {
    lines.push(message.text());
    if (message.type() === "error") {
      problems.push(message.text());
    }
  });
  page.on("pageerror", (error) => problems.push(String(error)));
  return { problems, lines };
}

// Polls test in the page until it gives something true, and returns that; fails the
// test, naming what it waited for, after timeoutMs.
async function waitFor(page, what, test, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(test);
    if (value) {
      return value;
    }
    assert.ok(Date.now() < until, `waited ${timeoutMs} ms for ${what}`);
    await sleep(50);
  }
}

module.exports = { launchBrowser, sleep, waitFor, watchPage };
