// The game's pages in a real headless Chromium: the served page played from the
// first picture through walking, turning and the PDA to F12; the single-file page
// opened from disk; and a page built without data, which must say why it stopped.
//
// FAILSAFE_WEB_BUILD names the browser build (default build-web); the canvas
// screenshots, and page.png of the whole page before the first click, land in
// FAILSAFE_WEB_SHOTS (default FAILSAFE_WEB_BUILD/test-shots).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { launchBrowser, sleep, watchPage } = require("./browser");
const { decodePng } = require("./png");
const { serveFolder } = require("./server");

const kRoot = path.resolve(__dirname, "../..");
const kBuild = path.resolve(kRoot, process.env.FAILSAFE_WEB_BUILD || "build-web");
const kShots = path.resolve(process.env.FAILSAFE_WEB_SHOTS || path.join(kBuild, "test-shots"));
const kViewport = { width: 1024, height: 768 }; // the canvas at 3 times its size
const kPdaBorder = [130, 140, 190];

// The poll interval of every wait below: the tests wait for what they need to see,
// never for a fixed time, so that a loaded machine only makes them slower.
const kPollMs = 100;

// The page, the console errors and page errors it has had (problems), and every
// console line (lines): the game's stderr arrives as warnings.
async function openPage(chromium, url) {
  const page = await chromium.browser.newPage();
  await page.setViewport(kViewport);
  const { problems, lines } = watchPage(page);
  await page.goto(url, { waitUntil: "load" });
  return { page, problems, lines };
}

// The canvas as shown on the page, saved for a person to look at.
async function canvasShot(page, name) {
  const canvas = await page.$("#canvas");
  const bytes = Buffer.from(await canvas.screenshot());
  fs.mkdirSync(kShots, { recursive: true });
  fs.writeFileSync(path.join(kShots, `${name}.png`), bytes);
  return decodePng(bytes);
}

function distinctColours(image) {
  const colours = new Set();
  for (let i = 0; i < image.rgb.length; i += 3) {
    colours.add((image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2]);
  }
  return colours.size;
}

// Mean brightness of the rows between the two fractions of the height.
function bandBrightness(image, from, to) {
  let sum = 0;
  let count = 0;
  for (let y = Math.floor(image.height * from); y < Math.floor(image.height * to); y++) {
    for (let x = 0; x < image.width; x++) {
      const at = (y * image.width + x) * 3;
      sum += image.rgb[at] + image.rgb[at + 1] + image.rgb[at + 2];
      count += 3;
    }
  }
  return sum / count;
}

function differingShare(first, second) {
  let differing = 0;
  for (let i = 0; i < first.rgb.length; i += 3) {
    if (first.rgb.compare(second.rgb, i, i + 3, i, i + 3) !== 0) {
      differing++;
    }
  }
  return differing / (first.width * first.height);
}

// The open PDA: its frame's colour over more than a hundredth of the picture. A few
// pixels of that colour are not the PDA: the page's hint box has them too.
function showsPda(image) {
  const mask = borderMask(image);
  let count = 0;
  for (const bit of mask) {
    count += bit === "1" ? 1 : 0;
  }
  return count > mask.length / 100;
}

// Pictures of the game in play, not a blank canvas or a single colour. Once the
// creatures are on their way one may fill the view, so only that is asked of the
// later pictures.
function assertPlaying(image, what) {
  assert.ok(distinctColours(image) > 40, `${what}: ${distinctColours(image)} colours`);
  assert.ok(!showsPda(image), `${what}: the PDA is not up`);
}

// The first view: many colours, lit near the viewer above and below and dark
// toward the horizon, where the PDA or a blank canvas is neither.
function assertThreeDView(image, what) {
  assert.ok(distinctColours(image) > 40, `${what}: ${distinctColours(image)} colours`);
  const ceiling = bandBrightness(image, 0.1, 0.2);
  const horizon = bandBrightness(image, 0.45, 0.55);
  const floor = bandBrightness(image, 0.8, 0.9);
  assert.ok(ceiling > horizon * 1.5 && floor > horizon * 1.5,
            `${what}: ceiling ${ceiling.toFixed(1)}, horizon ${horizon.toFixed(1)}, floor ${floor.toFixed(1)}`);
}

async function waitForShot(page, name, accept, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const image = await canvasShot(page, name);
    if (accept(image) || Date.now() > until) {
      return image;
    }
    await sleep(kPollMs);
  }
}

// Waits for the game to draw count more frames than it had when called.
async function waitForFrames(page, count) {
  const from = await page.evaluate(() => Module.framesDrawn);
  await page.waitForFunction((until) => Module.framesDrawn >= until, { polling: kPollMs, timeout: 10000 },
                             from + count);
}

// The pixels of the PDA's border colour, as one string to compare.
function borderMask(image) {
  const [red, green, blue] = kPdaBorder;
  let mask = "";
  for (let i = 0; i < image.rgb.length; i += 3) {
    mask += image.rgb[i] === red && image.rgb[i + 1] === green && image.rgb[i + 2] === blue ? "1" : "0";
  }
  return mask;
}

// Waits until the open PDA's frame has stopped sliding: three pictures a poll apart
// with the same border pixels, and some. The PDA takes Escape only then.
async function waitForPdaSettled(page, name) {
  const masks = [];
  const until = Date.now() + 5000;
  while (Date.now() < until) {
    const image = await canvasShot(page, name);
    masks.push(borderMask(image));
    const last = masks.slice(-3);
    if (last.length === 3 && showsPda(image) && last.every((mask) => mask === last[0])) {
      return;
    }
    await sleep(kPollMs);
  }
  assert.fail("the PDA's page did not settle within 5 seconds");
}

// Waits until the game is back in play after the PDA: the closing fade changes the
// palette every frame, a still view without input changes nothing, so two pictures
// a poll apart that are alike, in many colours and without the PDA, are play.
async function waitForStillView(page, name) {
  let previous = null;
  const until = Date.now() + 5000;
  for (;;) {
    const image = await canvasShot(page, name);
    if ((previous && isPlaying(image) && differingShare(previous, image) === 0) || Date.now() > until) {
      return image;
    }
    previous = image;
    await sleep(kPollMs);
  }
}

// Holds the key down until the picture differs enough from before.
async function holdUntilChanged(page, key, before, name, share, timeoutMs) {
  await page.keyboard.down(key);
  const image = await waitForShot(page, name, (shot) => differingShare(before, shot) > share, timeoutMs);
  await page.keyboard.up(key);
  return image;
}

const isThreeDView = (image) => {
  try {
    assertThreeDView(image, "");
    return true;
  } catch {
    return false;
  }
};
const isPlaying = (image) => distinctColours(image) > 40 && !showsPda(image);

describe("the served page", () => {
  let server;
  let chromium;
  let page;
  let problems;
  let idleChange = 0;

  before(async () => {
    server = await serveFolder(kBuild);
    chromium = await launchBrowser();
    ({ page, problems } = await openPage(chromium, `${server.url}failsafe.html`));
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  it("shows the 3-D view within 2 seconds of the start, with no console error", async (t) => {
    await page.waitForSelector("body[data-first-frame]", { timeout: 2000 });
    const firstFrameMs = Number(await page.evaluate(() => document.body.dataset.firstFrame));
    t.diagnostic(`first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
    assert.ok(firstFrameMs < 2000, `first frame after ${firstFrameMs} ms`);
    const first = await waitForShot(page, "1-first", isThreeDView, 5000);
    await page.screenshot({ path: path.join(kShots, "page.png") });
    assertThreeDView(first, "first picture");
    const box = await (await page.$("#canvas")).boundingBox();
    assert.deepEqual([box.width, box.height], [960, 720], "scaled by the largest whole factor");
    assert.deepEqual([box.x, box.y], [32, 24], "centred");
    assert.match(await page.$eval("#start", (hint) => hint.className + hint.textContent), /Click to play/);
    // Without touch there is no control over the picture, and the page is as it was.
    assert.ok(await page.$eval("#touch", (layer) => getComputedStyle(layer).display === "none"), "no touch controls");
    assert.equal(await page.$eval("body", (body) => body.dataset.touch), undefined);
    assert.ok(await page.$eval("#start", (hint) => getComputedStyle(hint).display !== "none"));
    // The keys, in one line under the picture and clear of it.
    const keys = await (await page.$("#keys")).boundingBox();
    assert.ok(keys !== null, "the key line shows");
    assert.match(await page.$eval("#keys", (line) => line.textContent), /Esc.*PDA.*F12.*quit/s);
    assert.ok(keys.y >= box.y + box.height && keys.y + keys.height <= kViewport.height,
              `the key line (${keys.y} to ${keys.y + keys.height}) is below the picture (to ${box.y + box.height})`);

    const idleFrom = Date.now();
    await waitForFrames(page, 60);
    const idleSeconds = (Date.now() - idleFrom) / 1000;
    t.diagnostic(`60 frames drawn in ${idleSeconds.toFixed(2)} s`);
    idleChange = differingShare(first, await canvasShot(page, "2-idle"));
    t.diagnostic(`${(idleChange * 100).toFixed(1)}% of the picture changed in 60 frames without input`);
    assert.deepEqual(problems, []);
  });

  it("takes the mouse on a click", async () => {
    await page.mouse.click(kViewport.width / 2, kViewport.height / 2);
    await page.waitForFunction(() => document.pointerLockElement === document.getElementById("canvas"),
                               { timeout: 2000 });
    // The hint goes on the lock's own event, which may come a moment after the lock.
    await page.waitForFunction(() => getComputedStyle(document.getElementById("start")).display === "none",
                               { polling: kPollMs, timeout: 2000 });
  });

  it("decodes every sound effect and plays the shot of a click through Web Audio", async (t) => {
    const before = await page.evaluate(() => Module.failsafeAudio.played);
    await page.mouse.down();
    await waitForFrames(page, 2);
    await page.mouse.up();
    await page.waitForFunction((count) => Module.failsafeAudio.played > count, { polling: kPollMs, timeout: 5000 },
                               before);
    const audio = await page.evaluate(() => {
      const state = Module.failsafeAudio;
      return {
        decoded: state.decoded,
        played: state.played,
        running: state.context.state,
        shotSeconds: state.buffers[0].duration,
        alarmSeconds: state.buffers[14].duration,
        // Every voice feeds one bus through the shared soft limiter.
        limiterPeak: Math.max(...Array.from(state.limiter.curve, Math.abs)),
        limiterMiddle: state.limiter.curve[(state.limiter.curve.length - 1) / 2],
        limiterOdd: state.limiter.curve.every((y, i, curve) => y === -curve[curve.length - 1 - i]),
        busScale: state.bus.gain.value,
      };
    });
    t.diagnostic(`${audio.played} effects played, the audio ${audio.running}`);
    assert.equal(audio.decoded, 16, "every WAV decodes in the browser");
    assert.ok(Math.abs(audio.shotSeconds - 0.28) < 0.01, `the shot lasts ${audio.shotSeconds} s`);
    assert.ok(Math.abs(audio.alarmSeconds - 2.8) < 0.01, `the alarm lasts ${audio.alarmSeconds} s`);
    assert.ok(audio.played > before, "the shot was played");
    assert.ok(audio.limiterPeak < 1 && audio.limiterPeak > 0.9, `the limiter peaks at ${audio.limiterPeak}`);
    assert.equal(audio.limiterMiddle, 0, "silence stays silence");
    assert.ok(audio.limiterOdd, "the limiter bends both ways alike");
    assert.ok(audio.busScale > 0 && audio.busScale < 1, `the bus scales the sum by ${audio.busScale}`);
    assert.equal(audio.running, "running", "the click let the page's audio run");
    assert.deepEqual(problems, []);
  });

  it("walks while W is held", async () => {
    const before = await canvasShot(page, "3-before-walk");
    const walked = await holdUntilChanged(page, "KeyW", before, "4-walked", Math.max(0.2, idleChange * 3), 5000);
    assertPlaying(walked, "after walking");
    const change = differingShare(before, walked);
    assert.ok(change > Math.max(0.2, idleChange * 3), `${(change * 100).toFixed(1)}% changed`);
  });

  it("turns the view with the mouse", async () => {
    const before = await canvasShot(page, "5-before-turn");
    const x = kViewport.width / 2;
    const y = kViewport.height / 2;
    for (let step = 1; step <= 10; step++) {
      await page.mouse.move(x + step * 10, y);
      await waitForFrames(page, 1);
    }
    const threshold = Math.max(0.2, idleChange * 3);
    const turned = await waitForShot(page, "6-turned", (image) => differingShare(before, image) > threshold, 5000);
    assertPlaying(turned, "after turning");
    const change = differingShare(before, turned);
    assert.ok(change > Math.max(0.2, idleChange * 3), `${(change * 100).toFixed(1)}% changed`);
  });

  it("opens the PDA on Escape and closes it on the next", async (t) => {
    await page.keyboard.press("Escape");
    const pda = await waitForShot(page, "7-pda", (image) => showsPda(image), 5000);
    assert.ok(showsPda(pda), "the PDA's border colour is on screen");
    const locked = await page.evaluate(() => document.pointerLockElement !== null);
    t.diagnostic(`the mouse is ${locked ? "still locked" : "let go"} after Escape`);

    await waitForPdaSettled(page, "7-pda-settled");
    await page.keyboard.press("Escape");
    const back = await waitForShot(page, "8-pda-closed", (image) => !showsPda(image), 5000);
    assert.ok(!showsPda(back), "the PDA is gone");
    assertPlaying(await waitForStillView(page, "9-back"), "after the PDA");
    assert.deepEqual(problems, []);
  });

  it("takes the browser's own release of the mouse, its use of Escape, as Escape", async () => {
    // Chromium lets go of a locked mouse on a real Escape and keeps the key event;
    // headless, the test's Escape reaches the page instead, so the page lets go here.
    await page.evaluate(() => document.exitPointerLock());
    const pda = await waitForShot(page, "10-pda-on-release", (image) => showsPda(image), 5000);
    assert.ok(showsPda(pda), "the PDA's border colour is on screen");
    assert.ok(await page.$eval("#start", (hint) => getComputedStyle(hint).display === "none"),
              "the hint stays away from the PDA");

    await waitForPdaSettled(page, "10-pda-settled");
    await page.keyboard.press("Escape");
    const closed = await waitForShot(page, "11-pda-closed-again", (image) => !showsPda(image), 5000);
    assert.ok(!showsPda(closed), "the PDA is gone again");
    await page.mouse.click(kViewport.width / 2, kViewport.height / 2);
    await page.waitForFunction(() => document.pointerLockElement !== null, { timeout: 2000 });
    assertPlaying(await waitForStillView(page, "12-playing-again"), "after the second PDA");
  });

  it("ends on F12 and offers to start again", async () => {
    await page.keyboard.press("F12");
    await page.waitForSelector("body[data-ended]", { timeout: 2000 });
    await page.screenshot({ path: path.join(kShots, "page-ended.png") });
    assert.match(await page.$eval("#message", (box) => box.textContent), /The game has ended/);
    assert.ok(await page.$eval("#restart", (button) => getComputedStyle(button).display !== "none"));
    assert.ok(await page.$eval("#canvas", (canvas) => getComputedStyle(canvas).display === "none"));
    assert.equal(await page.evaluate(() => document.pointerLockElement), null, "the mouse is let go");
    assert.deepEqual(problems, []);
  });
});

describe("the page's hint and layout", () => {
  let server;
  let chromium;

  before(async () => {
    server = await serveFolder(kBuild);
    chromium = await launchBrowser();
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  const hintShown = (page) => page.$eval("#start", (hint) => getComputedStyle(hint).display !== "none");

  it("takes the hint away at the first key, before any click, so it never covers the PDA", async () => {
    const { page, problems } = await openPage(chromium, `${server.url}failsafe.html`);
    await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
    assert.ok(await hintShown(page), "the hint shows before anything is pressed");
    await page.keyboard.press("Escape");
    const pda = await waitForShot(page, "hint-pda", (image) => showsPda(image), 5000);
    assert.ok(showsPda(pda), "Escape opened the PDA");
    assert.ok(!(await hintShown(page)), "the hint has gone with the first key");
    assert.ok(await page.evaluate(() => document.pointerLockElement === null), "without taking the mouse");
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("scales the picture down to fit and centres it in a viewport below 320x240", async () => {
    const { page, problems } = await openPage(chromium, `${server.url}failsafe.html`);
    await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
    for (const viewport of [{ width: 300, height: 200 }, { width: 200, height: 300 }, { width: 640, height: 230 }]) {
      await page.setViewport(viewport);
      // The page fits the picture on the resize that follows.
      await page.waitForFunction((width, height) => {
        const box = document.getElementById("canvas").getBoundingClientRect();
        return window.innerWidth === width && window.innerHeight === height &&
               (Math.abs(box.width - width) < 1 || Math.abs(box.height - height) < 1);
      }, { timeout: 2000 }, viewport.width, viewport.height).catch(() => {});
      const box = await (await page.$("#canvas")).boundingBox();
      const what = `${viewport.width}x${viewport.height}: the picture at ${box.x},${box.y}, ${box.width}x${box.height}`;
      assert.ok(box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= viewport.width + 0.5 &&
                box.y + box.height <= viewport.height + 0.5, `${what} lies in the viewport`);
      assert.ok(Math.abs(box.width * 3 - box.height * 4) < 1.5, `${what} keeps 4:3`);
      assert.ok(Math.abs(box.width - viewport.width) < 1 || Math.abs(box.height - viewport.height) < 1,
                `${what} fills one side`);
      assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) < 1 &&
                Math.abs(box.y + box.height / 2 - viewport.height / 2) < 1, `${what} is centred`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("hides the key line in full screen", async () => {
    const { page, problems } = await openPage(chromium, `${server.url}failsafe.html`);
    await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
    const keysShown = () => getComputedStyle(document.getElementById("keys")).display !== "none";
    assert.ok(await page.evaluate(keysShown), "shown in the page");
    await page.evaluate(() => document.documentElement.requestFullscreen());
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 2000 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("keys")).display === "none",
                               { timeout: 2000 });
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(keysShown, { timeout: 2000 });
    assert.deepEqual(problems, []);
    await page.close();
  });
});

// A pad in the Gamepad API's standard layout whose sticks and buttons the test sets
// through window.failsafeTestPad; its vibrations are counted in rumbles.
function installScriptedPad() {
  const pad = {
    id: "Failsafe scripted pad",
    index: 0,
    connected: true,
    mapping: "standard",
    timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    rumbles: 0,
    vibrationActuator: {
      playEffect() {
        pad.rumbles += 1;
        return Promise.resolve("complete");
      },
    },
  };
  window.failsafeTestPad = pad;
  navigator.getGamepads = () => {
    pad.timestamp = performance.now();
    return [pad];
  };
}

describe("a scripted gamepad", () => {
  it("walks, turns and fires with no key or mouse event", async () => {
    const server = await serveFolder(kBuild);
    const chromium = await launchBrowser();
    try {
      const page = await chromium.browser.newPage();
      await page.setViewport(kViewport);
      const problems = [];
      page.on("pageerror", (error) => problems.push(String(error)));
      await page.evaluateOnNewDocument(installScriptedPad);
      await page.goto(`${server.url}failsafe.html`, { waitUntil: "load" });
      await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
      await waitForShot(page, "pad-0-first", isThreeDView, 5000);
      const setPad = (change) => page.evaluate(change);
      const player = () => page.evaluate(() => [1, 2].map((what) => Module._failsafe_player(what)));
      // Holds a stick until the player has moved as asked, then waits for the motion to die away.
      const holdUntil = async (press, release, moved) => {
        await setPad(press);
        await page.waitForFunction(moved, { polling: kPollMs, timeout: 5000 });
        await setPad(release);
        let last = await player();
        for (const until = Date.now() + 5000; Date.now() < until;) {
          await sleep(kPollMs);
          const now = await player();
          if (now[0] === last[0] && now[1] === last[1]) {
            break;
          }
          last = now;
        }
      };

      const [startY, startAngle] = await player();
      const before = await canvasShot(page, "pad-1-before");
      await holdUntil(() => { window.failsafeTestPad.axes[1] = -1; }, () => { window.failsafeTestPad.axes[1] = 0; },
                      `Module._failsafe_player(1) < ${startY - 0.5}`);
      const walked = await canvasShot(page, "pad-2-walked");
      assertPlaying(walked, "after the left stick");
      assert.ok(differingShare(before, walked) > 0.2, "the left stick walks");
      const [walkedY, walkedAngle] = await player();
      assert.ok(walkedY < startY - 0.5, `the left stick walks north: y from ${startY} to ${walkedY}`);
      assert.equal(walkedAngle, startAngle, "and does not turn");

      await holdUntil(() => { window.failsafeTestPad.axes[2] = 1; }, () => { window.failsafeTestPad.axes[2] = 0; },
                      `Module._failsafe_player(2) < ${walkedAngle - 0.3}`);
      const turned = await canvasShot(page, "pad-3-turned");
      assert.ok(differingShare(walked, turned) > 0.2, "the right stick turns");
      const [, turnedAngle] = await player();
      assert.ok(turnedAngle < walkedAngle - 0.3, `the right stick turns right: from ${walkedAngle} to ${turnedAngle}`);

      await setPad(() => { Object.assign(window.failsafeTestPad.buttons[7], { pressed: true, value: 1 }); });
      await page.waitForFunction(() => window.failsafeTestPad.rumbles > 0, { timeout: 2000 });
      await setPad(() => { Object.assign(window.failsafeTestPad.buttons[7], { pressed: false, value: 0 }); });
      const played = await page.evaluate(() => Module.failsafeAudio.played);
      assert.ok(played > 0, "the right trigger's shot is heard");

      await setPad(() => { window.failsafeTestPad.buttons[9].pressed = true; });
      const pda = await waitForShot(page, "pad-4-pda", (image) => showsPda(image), 5000);
      await setPad(() => { window.failsafeTestPad.buttons[9].pressed = false; });
      assert.ok(showsPda(pda), "Start brings the PDA");
      assert.deepEqual(problems, []);
    } finally {
      await chromium.close();
      await server.close();
    }
  });
});

describe("the single-file page", () => {
  it("shows the first picture when opened from disk", async () => {
    const chromium = await launchBrowser();
    try {
      const file = path.join(kBuild, "failsafe-single.html");
      const { page, problems } = await openPage(chromium, `file://${file}`);
      await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
      assertThreeDView(await waitForShot(page, "single-first", isThreeDView, 5000), "single-file page");
      // From disk there is nothing to install and no worker to keep it.
      assert.equal(await page.$("link[rel=manifest]"), null, "no manifest");
      assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null, "no service worker");
      assert.deepEqual(problems, []);
    } finally {
      await chromium.close();
    }
  });
});

describe("a page built without data", () => {
  it("says on the page that the game could not start", async () => {
    const server = await serveFolder(path.join(kBuild, "nodata"));
    const chromium = await launchBrowser();
    try {
      const { page, problems, lines } = await openPage(chromium, `${server.url}failsafe.html`);
      await page.waitForFunction(() => !document.getElementById("message").classList.contains("hidden"),
                                 { timeout: 5000 });
      await page.screenshot({ path: path.join(kShots, "page-nodata.png") });
      // The box's own line, and under it the cause, as the desktop's box has them.
      assert.equal(await page.$eval("#message-text", (text) => text.textContent),
                   "Error: Direct Draw failed\ncannot open data/map2.raw: No such file or directory");
      const box = await page.$eval("#message-text", (text) => text.getBoundingClientRect().height);
      const line = await page.$eval("#message-text", (text) => parseFloat(getComputedStyle(text).lineHeight));
      assert.ok(box >= 2 * line, `the cause stands on a line of its own (${box} px for lines of ${line} px)`);
      // The desktop game's lines on stderr, word for word.
      assert.deepEqual(lines, ["cannot open data/map2.raw: No such file or directory", "Error: Direct Draw failed"]);
      assert.ok(await page.$eval("#canvas", (canvas) => getComputedStyle(canvas).display === "none"));
      assert.ok(await page.$eval("#keys", (line) => getComputedStyle(line).display === "none"), "no key line");
      assert.deepEqual(problems, []);
    } finally {
      await chromium.close();
      await server.close();
    }
  });
});

describe("a page whose data is missing on the server", () => {
  it("says on the page that the game could not start, and why", async () => {
    const folder = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "failsafe-no-package-"));
    // The served page as built, all but its data package.
    for (const name of fs.readdirSync(kBuild)) {
      if (/^failsafe[.-]/.test(name) && name !== "failsafe.data" && fs.statSync(path.join(kBuild, name)).isFile()) {
        fs.copyFileSync(path.join(kBuild, name), path.join(folder, name));
      }
    }
    const server = await serveFolder(folder);
    const chromium = await launchBrowser();
    try {
      const { page, problems, lines } = await openPage(chromium, `${server.url}failsafe.html`);
      await page.waitForFunction(() => !document.getElementById("message").classList.contains("hidden"),
                                 { timeout: 5000 });
      await page.screenshot({ path: path.join(kShots, "page-no-package.png") });
      assert.equal(await page.$eval("#message-text", (text) => text.textContent), "Error: Direct Draw failed");
      assert.deepEqual(lines.filter((line) => /^(cannot load|Error:)/.test(line)),
                       ["cannot load failsafe.data: Not Found", "Error: Direct Draw failed"]);
      assert.ok(await page.$eval("#canvas", (canvas) => getComputedStyle(canvas).display === "none"));
      // The browser's own line about the 404 is all that is left of the error.
      assert.ok(problems.every((problem) => problem.startsWith("Failed to load resource")), problems.join("\n"));
    } finally {
      await chromium.close();
      await server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
