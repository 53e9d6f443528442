// The page's picture settings, render_scale and aspect, in a real headless Chromium:
// the canvas takes the size the game draws at, and its first picture is the native
// runner's at the same settings pixel for pixel, shown at a whole factor (or scaled
// down to fit) that keeps its shape. A value the game cannot use is said on the page,
// which plays on at the default; a value the game took from the address is kept for
// the next visit. The time the game takes for a frame in the page is given as a
// figure, not checked.
//
// FAILSAFE_WEB_BUILD names the browser build (default build-web), FAILSAFE_BUILD the
// native one whose runner draws the pictures to compare with (default build); the
// canvases land in FAILSAFE_WEB_SHOTS (default FAILSAFE_WEB_BUILD/test-shots).
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { launchBrowser, waitFor, watchPage } = require("./browser");
const { decodePng } = require("./png");
const { serveFolder } = require("./server");

const kRoot = path.resolve(__dirname, "../..");
const kBuild = path.resolve(kRoot, process.env.FAILSAFE_WEB_BUILD || "build-web");
const kNativeBuild = path.resolve(kRoot, process.env.FAILSAFE_BUILD || "build");
const kShots = path.resolve(process.env.FAILSAFE_WEB_SHOTS || path.join(kBuild, "test-shots"));
const kViewport = { width: 1024, height: 768 };
const kPhoneAgent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
                    "Chrome/120.0.0.0 Mobile Safari/537.36";

// Before the page's own script: keeps a copy of the first picture the game puts on
// the canvas that is not a single colour (the first one drawn, before any frame of
// play, is all black), the time the game spends on every animation frame and, of
// that, the canvas's update.
function watchPictures() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.failsafeFrameMs = [];
  window.failsafePutMs = [];
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (!window.failsafeFirstPicture) {
      const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.width * image.height);
      if (words.some((word) => word !== words[0])) {
        window.failsafeFirstPicture = { width: image.width, height: image.height, rgba: image.data.slice() };
      }
    }
    const started = performance.now();
    put.call(this, image, ...rest);
    window.failsafePutMs.push(performance.now() - started);
  };
  window.addEventListener("load", () => {
    let started = 0;
    window.Module.preMainLoop = () => {
      started = performance.now();
    };
    window.Module.postMainLoop = () => window.failsafeFrameMs.push(performance.now() - started);
  });
}

// The first picture as RGB bytes, with its size, carried out of the page as base64.
async function firstPicture(page) {
  await waitFor(page, "the first picture of play", () => Boolean(window.failsafeFirstPicture));
  const { width, height, rgba } = await page.evaluate(() => {
    const picture = window.failsafeFirstPicture;
    let text = "";
    for (let i = 0; i < picture.rgba.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, picture.rgba.subarray(i, i + 0x8000));
    }
    return { width: picture.width, height: picture.height, rgba: btoa(text) };
  });
  const bytes = Buffer.from(rgba, "base64");
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, o = 0; i < bytes.length; i += 4, o += 3) {
    bytes.copy(rgb, o, i, i + 3);
  }
  return { width, height, rgb };
}

// The native runner's picture after the first frame, at the given runner options.
function runnerPicture(options) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "failsafe-picture-"));
  try {
    const script = path.join(folder, "first.txt");
    fs.writeFileSync(script, "frames 1\nshot first\n");
    execFileSync(path.join(kNativeBuild, "bin", "failsafe-replay"),
                 [script, "--shots", path.join(folder, "shots"), ...options], { cwd: kRoot, encoding: "utf8" });
    return decodePng(fs.readFileSync(path.join(folder, "shots", "first.png")));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The share of a column's pixels that are not black.
function litShareOfColumn(image, x) {
  let lit = 0;
  for (let y = 0; y < image.height; y++) {
    const at = (y * image.width + x) * 3;
    lit += image.rgb[at] + image.rgb[at + 1] + image.rgb[at + 2] > 0 ? 1 : 0;
  }
  return lit / image.height;
}

// The first pixel at which two pictures of one size differ, or null.
function firstDifference(first, second) {
  for (let i = 0; i < first.rgb.length; i += 3) {
    if (first.rgb.compare(second.rgb, i, i + 3, i, i + 3) !== 0) {
      const pixel = i / 3;
      return `(${pixel % first.width}, ${Math.floor(pixel / first.width)})`;
    }
  }
  return null;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The canvas as shown on the page, for a person to look at.
async function saveCanvas(page, name) {
  fs.mkdirSync(kShots, { recursive: true });
  await (await page.$("#canvas")).screenshot({ path: path.join(kShots, `${name}.png`) });
}

// The page with the query in a browser context (whose storage holds what earlier
// pages in it kept); the console lines and the errors it had.
async function openPage(context, url, query, viewport = kViewport) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const { problems, lines } = watchPage(page);
  await page.evaluateOnNewDocument(watchPictures);
  await page.goto(`${url}failsafe.html${query ? "?" + query : ""}`, { waitUntil: "load" });
  return { page, problems, lines };
}

async function canvasShape(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    const keys = document.getElementById("keys");
    return { width: canvas.width, height: canvas.height, keyLine: keys.offsetHeight,
             box: { x: box.x, y: box.y, width: box.width, height: box.height } };
  });
}

const noteText = (page) =>
  page.$eval("#settings-note", (note) => (getComputedStyle(note).display === "none" ? null : note.textContent));

// The shown picture keeps the canvas's shape, lies in the viewport, is centred in it,
// and is a whole factor of the canvas wherever the canvas fits at all; else it fills
// the width or the height the key line leaves above and below it.
function assertShownWhole(shape, viewport, what) {
  const { box } = shape;
  const factor = box.width / shape.width;
  assert.ok(Math.abs(box.height - shape.height * factor) < 1, `${what}: ${box.width}x${box.height} keeps the shape`);
  assert.ok(box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= viewport.width + 0.5 &&
            box.y + box.height <= viewport.height + 0.5, `${what}: at ${box.x},${box.y} in the viewport`);
  assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) < 1 &&
            Math.abs(box.y + box.height / 2 - viewport.height / 2) < 1, `${what}: centred`);
  const freeHeight = viewport.height - 2 * shape.keyLine;
  if (shape.width <= viewport.width && shape.height <= freeHeight) {
    assert.ok(factor >= 1 && Math.abs(factor - Math.round(factor)) < 1e-6, `${what}: a whole factor, not ${factor}`);
  } else {
    assert.ok(Math.abs(box.width - viewport.width) < 1 || Math.abs(box.height - freeHeight) < 1,
              `${what}: scaled down to ${box.width}x${box.height}, filling one side of ${viewport.width}x${freeHeight}`);
  }
}

describe("the page's render_scale and aspect", () => {
  let server;
  let chromium;
  let defaultPicture;

  before(async () => {
    server = await serveFolder(kBuild);
    chromium = await launchBrowser();
    defaultPicture = runnerPicture([]);
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  const cases = [
    { query: "render_scale=2", size: [640, 480], runner: ["--render-scale", "2"] },
    { query: "aspect=16:9", size: [427, 240], runner: ["--aspect", "16:9"] },
    { query: "render_scale=3&aspect=16:10", size: [1152, 720], runner: ["--render-scale", "3", "--aspect", "16:10"] },
    { query: "render_scale=4", size: [1280, 960], runner: ["--render-scale", "4"] },
    { query: "render_scale=4&aspect=21:9", size: [2240, 960], runner: ["--render-scale", "4", "--aspect", "21:9"] },
    { query: "render_scale=1&aspect=4:3", size: [320, 240], runner: [] },
  ];
  for (const c of cases) {
    it(`draws ${c.query} as the runner does, at ${c.size[0]}x${c.size[1]}`, async (t) => {
      const context = await chromium.browser.createBrowserContext();
      try {
        const { page, problems } = await openPage(context, server.url, c.query);
        const picture = await firstPicture(page);
        await saveCanvas(page, `picture-${c.query.replace(/[&=:]/g, "-")}`);
        assert.deepEqual([picture.width, picture.height], c.size, "the picture's size");
        const shape = await canvasShape(page);
        assert.deepEqual([shape.width, shape.height], c.size, "the canvas's size");
        assertShownWhole(shape, kViewport, c.query);

        const expected = runnerPicture(c.runner);
        assert.deepEqual([expected.width, expected.height], c.size, "the runner's picture's size");
        assert.equal(firstDifference(picture, expected), null, "the page's picture differs from the runner's");
        // A wider view fills its edges: no black bars drawn into the picture.
        for (const x of [0, picture.width - 1]) {
          assert.ok(litShareOfColumn(picture, x) > 0.5, `column ${x}: ${litShareOfColumn(picture, x)} lit`);
        }

        await waitFor(page, "60 frames of play", () => window.failsafeFrameMs.length >= 60);
        const [frames, puts] = await page.evaluate(() => [window.failsafeFrameMs.slice(1),
                                                          window.failsafePutMs.slice(1)]);
        t.diagnostic(`${c.query}: a frame takes ${median(frames).toFixed(2)} ms, the canvas's update ` +
                     `${median(puts).toFixed(2)} ms of it (medians of ${frames.length})`);
        assert.equal(await noteText(page), null, "nothing to say about the settings");
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }

  it("shows the PDA at render_scale=2 in blocks of 2x2", async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const { page, problems } = await openPage(context, server.url, "render_scale=2");
      await firstPicture(page);
      await page.keyboard.press("Escape");
      // The PDA's frame colour over more than a hundredth of the picture, each of
      // its pixels a whole block of four on the canvas.
      const found = await waitFor(page, "the PDA's frame", () => {
        const canvas = document.getElementById("canvas");
        const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        const border = (x, y) => {
          const at = (y * canvas.width + x) * 4;
          return data[at] === 130 && data[at + 1] === 140 && data[at + 2] === 190;
        };
        let count = 0;
        let broken = 0;
        for (let y = 0; y < canvas.height; y += 2) {
          for (let x = 0; x < canvas.width; x += 2) {
            const inBlock = [border(x, y), border(x + 1, y), border(x, y + 1), border(x + 1, y + 1)];
            count += inBlock.filter(Boolean).length;
            broken += inBlock.some(Boolean) && !inBlock.every(Boolean) ? 1 : 0;
          }
        }
        return count > (canvas.width * canvas.height) / 100 ? { count, broken } : null;
      });
      assert.equal(found.broken, 0, `${found.broken} blocks of the frame's ${found.count / 4} are not whole`);
      await saveCanvas(page, "picture-render_scale-2-pda");
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  // A phone of 3 device pixels per CSS pixel, as tests/web/phone.test.js has it: the
  // 854 x 480 picture at no whole factor, as large as fits, and the controls where
  // they are at 320 x 240: beside the picture's centre, and below it in portrait.
  const phones = [
    { what: "landscape", width: 844, height: 390, picture: [693.875, 390], y: 0 },
    { what: "portrait", width: 390, height: 844, picture: [390, 219.1875], y: 0 },
  ];
  for (const phone of phones) {
    it(`fits render_scale=2&aspect=16:9 to a phone in ${phone.what}, with the controls clear of it`, async () => {
      const context = await chromium.browser.createBrowserContext();
      try {
        const page = await context.newPage();
        const problems = [];
        page.on("pageerror", (error) => problems.push(String(error)));
        await page.emulate({ viewport: { width: phone.width, height: phone.height, deviceScaleFactor: 3,
                                         isMobile: true, hasTouch: true, isLandscape: phone.width > phone.height },
                             userAgent: kPhoneAgent });
        await page.goto(`${server.url}failsafe.html?render_scale=2&aspect=16:9`, { waitUntil: "load" });
        await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
        await page.screenshot({ path: path.join(kShots, `picture-phone-${phone.what}.png`) });
        const { box, keyLine } = await canvasShape(page);
        assert.equal(keyLine, 0, "no key line on a phone");
        assert.ok(Math.abs(box.width - phone.picture[0]) < 0.5 && Math.abs(box.height - phone.picture[1]) < 0.5,
                  `the picture at ${box.width}x${box.height}`);
        assert.ok(Math.abs(box.x + box.width / 2 - phone.width / 2) < 0.5 && Math.abs(box.y - phone.y) < 0.5,
                  `the picture at ${box.x},${box.y}`);
        const centre = { left: box.x + box.width / 3, right: box.x + (2 * box.width) / 3,
                         top: box.y + box.height / 3, bottom: box.y + (2 * box.height) / 3 };
        for (const id of ["fire", "use", "pda"]) {
          const button = await (await page.$(`#${id}`)).boundingBox();
          assert.ok(button !== null, `${id} shows`);
          const inCentre = button.x + button.width > centre.left && button.x < centre.right &&
                           button.y + button.height > centre.top && button.y < centre.bottom;
          assert.ok(!inCentre, `${id} keeps off the picture's centre`);
          if (phone.what === "portrait") {
            assert.ok(button.y >= box.y + box.height, `${id} at ${button.y}, below the picture`);
          }
        }
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }

  it("fills the page's window at aspect=auto", async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      // 720 rows take the picture 3 times: 1280 columns are 426 at scale 1.
      const viewport = { width: 1280, height: 720 };
      const { page, problems } = await openPage(context, server.url, "aspect=auto&render_scale=2", viewport);
      const picture = await firstPicture(page);
      assert.deepEqual([picture.width, picture.height], [852, 480]);
      assertShownWhole(await canvasShape(page), viewport, "auto");
      for (const x of [0, picture.width - 1]) {
        assert.ok(litShareOfColumn(picture, x) > 0.5, `column ${x}: ${litShareOfColumn(picture, x)} lit`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  // The settings file's own messages, named for the page.
  const badScale = (value) =>
    `failsafe.html: render_scale takes a whole number from 1 to 4, not '${value}'; render_scale stays 1`;
  const badAspect = (value) =>
    `failsafe.html: aspect takes 4:3, 16:10, 16:9, 21:9 or auto, not '${value}'; aspect stays 4:3`;
  const refused = [
    { query: "render_scale=9", lines: [badScale("9")] },
    { query: "render_scale=0", lines: [badScale("0")] },
    { query: "render_scale=2x", lines: [badScale("2x")] },
    { query: "aspect=5:4", lines: [badAspect("5:4")] },
    { query: "render_scale=&aspect=16x9", lines: [badScale(""), badAspect("16x9")] },
  ];
  for (const c of refused) {
    it(`says why it cannot use ${c.query} and plays on at the default`, async () => {
      const context = await chromium.browser.createBrowserContext();
      try {
        const { page, problems, lines } = await openPage(context, server.url, c.query);
        const picture = await firstPicture(page);
        assert.deepEqual([picture.width, picture.height], [320, 240]);
        assert.equal(firstDifference(picture, defaultPicture), null, "the default picture");
        assert.equal(await noteText(page), c.lines.join("\n"), "said on the page");
        assert.deepEqual(lines.filter((line) => line.startsWith("failsafe.html:")), c.lines, "and on stderr");
        assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), [], "nothing kept");
        // The note goes when the player starts to play.
        await page.keyboard.press("KeyW");
        await waitFor(page, "the note to go",
                      () => getComputedStyle(document.getElementById("settings-note")).display === "none");
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }

  it("keeps the values it took from the address for the next visit, and forgets a kept one it cannot use", async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const visit = async (query, size, what) => {
        const { page, problems } = await openPage(context, server.url, query);
        const picture = await firstPicture(page);
        assert.deepEqual([picture.width, picture.height], size, what);
        assert.deepEqual(problems, []);
        return page;
      };
      (await visit("render_scale=2&aspect=16:9", [854, 480], "given")).close();
      (await visit("", [854, 480], "kept")).close();
      const refusedVisit = await visit("aspect=wide", [640, 480], "a refused aspect plays the default");
      assert.match(await noteText(refusedVisit), /aspect takes .*, not 'wide'; aspect stays 4:3/);
      await refusedVisit.close();
      (await visit("", [854, 480], "a refused value in the address leaves the kept one")).close();
      const changed = await visit("render_scale=1", [427, 240], "the address changes a kept value");
      // A value kept by an older page, which this game no longer takes.
      await changed.evaluate(() => localStorage.setItem("failsafe.render_scale", "8"));
      await changed.close();
      const stale = await visit("", [427, 240], "a kept value it cannot use");
      assert.match(await noteText(stale), /render_scale takes a whole number from 1 to 4, not '8'/);
      assert.equal(await stale.evaluate(() => localStorage.getItem("failsafe.render_scale")), null, "forgotten");
      assert.equal(await stale.evaluate(() => localStorage.getItem("failsafe.aspect")), "16:9");
    } finally {
      await context.close();
    }
  });
});
