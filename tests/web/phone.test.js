// The served page on a phone: a 844 x 390 landscape screen of 3 device pixels per
// CSS pixel with touch and no mouse, in a real headless Chromium. Touch alone must
// start the game, walk (the stick holds the keys the keyboard would), open a door,
// turn, fire, use the PDA, and do two of these with two fingers at once; the
// controls are drawn by the page over the picture and the game's own picture shows
// none of them.
//
// The player's place and the game's mode are read through the game's exported
// queries (Module._failsafe_player, _failsafe_game_mode, _failsafe_pda_tab,
// _failsafe_pda_page).
// FAILSAFE_WEB_BUILD names the browser build (default build-web); the screenshots
// land in FAILSAFE_WEB_SHOTS (default FAILSAFE_WEB_BUILD/test-shots).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");
const { launchBrowser, sleep, waitFor } = require("./browser");
const { serveFolder } = require("./server");

const kRoot = path.resolve(__dirname, "../..");
const kBuild = path.resolve(kRoot, process.env.FAILSAFE_WEB_BUILD || "build-web");
const kShots = path.resolve(process.env.FAILSAFE_WEB_SHOTS || path.join(kBuild, "test-shots"));
const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const kPhoneAgent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
                    "Chrome/120.0.0.0 Mobile Safari/537.36";
const kStick = { x: 150, y: 250 }; // where the left thumb lands
const kDrag = { x: 560, y: 180 }; // the right thumb, on the picture, clear of the buttons
const kTurnPerCount = 0.0075; // radians the view turns in all for one mouse count
const kDefaultTurnSpeed = 1.45; // counts per CSS pixel
const kThumbWidth = 72; // CSS pixels, about 19 mm
const kPlaying = 0;
const kPdaShown = 1;

async function player(page) {
  const [x, y, angle] = await page.evaluate(() => [0, 1, 2].map((what) => Module._failsafe_player(what)));
  return { x, y, angle };
}

// The player once momentum and turning have died away: the same place and angle twice
// a tenth of a second apart.
async function settled(page) {
  let last = await player(page);
  for (let tries = 0; tries < 60; tries++) {
    await sleep(100);
    const now = await player(page);
    if (Math.abs(now.x - last.x) < 1e-4 && Math.abs(now.y - last.y) < 1e-4 && Math.abs(now.angle - last.angle) < 1e-5) {
      return now;
    }
    last = now;
  }
  assert.fail("the player never came to rest");
}

// The step from one place to another along the view (forward) and across it (right).
function along(from, to) {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  // Forward is (cos a, -sin a); right is a quarter turn clockwise of it, (sin a, cos a).
  return {
    forward: dx * Math.cos(from.angle) - dy * Math.sin(from.angle),
    right: dx * Math.sin(from.angle) + dy * Math.cos(from.angle),
  };
}

// A thumb that lands at `at`, slides by (dx, dy) in small steps and holds there for
// holdMs before it lifts.
async function slide(page, at, dx, dy, holdMs) {
  const finger = await page.touchscreen.touchStart(at.x, at.y);
  const steps = 8;
  for (let step = 1; step <= steps; step++) {
    await finger.move(at.x + (dx * step) / steps, at.y + (dy * step) / steps);
    await sleep(16);
  }
  await sleep(holdMs);
  await finger.end();
}

async function buttonCentre(page, id) {
  const box = await (await page.$(`#${id}`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function tapButton(page, id, holdMs = 60) {
  const centre = await buttonCentre(page, id);
  const finger = await page.touchscreen.touchStart(centre.x, centre.y);
  await sleep(holdMs);
  await finger.end();
}

// Holds the button down until the game shows what it was pressed for: the game spaces
// the repeats of its PDA keys, and a press that falls inside that spacing waits.
async function holdButtonUntil(page, id, what, test) {
  const centre = await buttonCentre(page, id);
  const finger = await page.touchscreen.touchStart(centre.x, centre.y);
  try {
    await waitFor(page, what, test);
  } finally {
    await finger.end();
  }
}

const shown = (page, selector) =>
  page.$eval(selector, (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden");

describe("the page on a phone", () => {
  let server;
  let chromium;
  let page;
  const problems = [];

  before(async () => {
    server = await serveFolder(kBuild);
    chromium = await launchBrowser();
    page = await chromium.browser.newPage();
    page.on("console", (message) => {
      if (message.type() === "error") {
        problems.push(message.text());
      }
    });
    page.on("pageerror", (error) => problems.push(String(error)));
    // Counts the page's asks for full screen and for the landscape lock.
    await page.evaluateOnNewDocument(() => {
      window.asked = { fullscreen: 0, landscape: 0 };
      const request = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (options) {
        window.asked.fullscreen += 1;
        return request.call(this, options);
      };
      if (screen.orientation) {
        screen.orientation.lock = (orientation) => {
          window.asked.landscape += orientation === "landscape" ? 1 : 0;
          return Promise.reject(new DOMException("not on this screen", "NotSupportedError"));
        };
      }
    });
    await page.emulate({ viewport: kPhone, userAgent: kPhoneAgent });
    await page.goto(`${server.url}failsafe.html`, { waitUntil: "load" });
    await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  it("fills the screen's height with the picture and puts thumb-sized controls beside its centre", async () => {
    fs.mkdirSync(kShots, { recursive: true });
    await page.screenshot({ path: path.join(kShots, "phone-start.png") });
    assert.equal(await page.$eval("#start", (hint) => hint.textContent), "Tap to play");
    assert.ok(await shown(page, "#start"), "the hint shows");
    const picture = await (await page.$("#canvas")).boundingBox();
    // 390 / 240 is no whole factor: the largest size that fits instead of 4 x 240
    // device pixels, which would leave a fifth of the height empty.
    assert.deepEqual([picture.width, picture.height], [520, 390]);
    assert.equal(picture.x, (kPhone.width - 520) / 2, "centred");
    const centre = { left: picture.x + picture.width / 3, right: picture.x + (2 * picture.width) / 3,
                     top: picture.height / 3, bottom: (2 * picture.height) / 3 };
    for (const id of ["fire", "use", "pda"]) {
      const box = await (await page.$(`#${id}`)).boundingBox();
      assert.ok(box.width >= 48 && box.height >= 48, `${id} is ${box.width} x ${box.height} CSS px`);
      const inCentre = box.x + box.width > centre.left && box.x < centre.right &&
                       box.y + box.height > centre.top && box.y < centre.bottom;
      assert.ok(!inCentre, `${id} keeps off the picture's centre`);
      const opacity = await page.$eval(`#${id}`, (button) => getComputedStyle(button).backgroundColor);
      assert.match(opacity, /rgba\(.*, 0\.\d+\)/, `${id} lets the picture through`);
    }
    assert.ok(!(await shown(page, "#pda-up")), "the PDA's buttons wait for the PDA");
    assert.equal(await page.$eval("#touch", (layer) => getComputedStyle(layer).touchAction), "none");
    assert.equal(await page.$eval("body", (body) => getComputedStyle(body).userSelect), "none");
  });

  it("starts on the first tap: the hint goes, full screen and landscape are asked for and the sound runs", async () => {
    await page.touchscreen.tap(kDrag.x, kDrag.y);
    await waitFor(page, "the hint to go", () => document.getElementById("start").classList.contains("hidden"));
    const asked = await waitFor(page, "the ask for landscape", () => window.asked.landscape > 0 && window.asked);
    assert.equal(asked.fullscreen, 1, "full screen asked for once");
    await waitFor(page, "the sound to run", () => Module.failsafeAudio.context.state === "running");
    assert.equal(await page.evaluate(() => document.pointerLockElement), null, "a finger asks for no pointer lock");
    assert.deepEqual(problems, []);
  });

  it("opens the door ahead with the stick and the use button", async () => {
    const start = await player(page);
    assert.deepEqual([start.x, start.y], [50.5, 50.5], "at the start, facing the door eleven squares north");
    // Up to the closed door, where the walk stops.
    const finger = await page.touchscreen.touchStart(kStick.x, kStick.y);
    await finger.move(kStick.x, kStick.y - 40);
    const atDoor = await waitFor(page, "the walk to stop at the door", async () => {
      const before = Module._failsafe_player(1);
      await new Promise((resolve) => setTimeout(resolve, 150));
      const after = Module._failsafe_player(1);
      return after < 42 && Math.abs(after - before) < 1e-3 && after;
    }, 8000);
    assert.ok(atDoor > 39.5, `stopped at y ${atDoor}, before the door`);
    await page.screenshot({ path: path.join(kShots, "phone-at-door.png") });
    await tapButton(page, "use");
    // Still pushing forward: through the opened door into the corridor behind it.
    await waitFor(page, "the walk through the door", () => Module._failsafe_player(1) < 38.3, 8000);
    await finger.end();
    await settled(page);
  });

  it("holds the keys the keyboard would, past a dead zone, two for a diagonal", async (t) => {
    // [name, push dx, push dy, expected sign along the view, expected sign across it]
    const cases = [
      ["inside the dead zone", 6, -6, 0, 0],
      ["up walks forward (W)", 0, -40, 1, 0],
      ["down walks back (S)", 0, 40, -1, 0],
      ["left steps left (A)", -40, 0, 0, -1],
      ["right steps right (D)", 40, 0, 0, 1],
      ["up and right walks forward and right (W and D)", 30, -30, 1, 1],
      ["down and left walks back and left (S and A)", -30, 30, -1, -1],
    ];
    for (const [name, dx, dy, forwardSign, rightSign] of cases) {
      const from = await settled(page);
      await slide(page, kStick, dx, dy, 350);
      const step = along(from, await settled(page));
      t.diagnostic(`${name}: ${step.forward.toFixed(3)} forward, ${step.right.toFixed(3)} right`);
      for (const [what, value, sign] of [["forward", step.forward, forwardSign], ["right", step.right, rightSign]]) {
        if (sign === 0) {
          assert.ok(Math.abs(value) < 0.02, `${name}: ${value} ${what}`);
        } else {
          assert.ok(value * sign > 0.3, `${name}: ${value} ${what}`);
        }
      }
    }
  });

  it("walks with the stick as far as with W held as long", async (t) => {
    const walk = async (hold) => {
      const from = await settled(page);
      await hold();
      return along(from, await settled(page));
    };
    const byStick = await walk(() => slide(page, kStick, 0, -44, 600));
    const byKey = await walk(async () => {
      await page.keyboard.down("KeyW");
      await sleep(600 + 8 * 16);
      await page.keyboard.up("KeyW");
    });
    t.diagnostic(`stick ${byStick.forward.toFixed(3)} forward, W ${byKey.forward.toFixed(3)} forward`);
    assert.ok(byKey.forward > 1, `W walked ${byKey.forward}`);
    const ratio = byStick.forward / byKey.forward;
    assert.ok(ratio > 0.8 && ratio < 1.25, `the stick walked ${ratio.toFixed(2)} times as far as W`);
    assert.ok(Math.abs(byStick.right) < 0.05 && Math.abs(byKey.right) < 0.05, "both straight ahead");
  });

  it("turns the view by touch_turn_speed counts per pixel of a drag on the right half", async (t) => {
    const from = await settled(page);
    await slide(page, kDrag, kThumbWidth, 0, 50);
    const turned = (await settled(page)).angle - from.angle;
    const expected = -Math.trunc(kThumbWidth * kDefaultTurnSpeed) * kTurnPerCount;
    t.diagnostic(`a ${kThumbWidth} px drag turned ${((-turned * 180) / Math.PI).toFixed(1)} degrees to the right`);
    assert.ok(Math.abs(turned - expected) < 0.01, `turned ${turned}, expected ${expected}`);
    assert.ok(Math.abs((turned * 180) / Math.PI + 45) < 3, "a thumb's width turns about 45 degrees");
    // And back, by the same counts the other way.
    await slide(page, kDrag, -kThumbWidth, 0, 50);
    assert.ok(Math.abs((await settled(page)).angle - from.angle) < 1e-4, "the drag back turns back");
  });

  it("moves and turns at once with two fingers", async () => {
    const from = await settled(page);
    const left = await page.touchscreen.touchStart(kStick.x, kStick.y);
    const right = await page.touchscreen.touchStart(kDrag.x, kDrag.y);
    for (let step = 1; step <= 8; step++) {
      await left.move(kStick.x, kStick.y - step * 5);
      await right.move(kDrag.x - step * 4, kDrag.y);
      await sleep(16);
    }
    await sleep(300);
    await right.end();
    await left.end();
    const to = await settled(page);
    const step = along(from, to);
    assert.ok(step.forward > 0.3, `walked ${step.forward} forward`);
    assert.ok(to.angle - from.angle > 0.1, `turned left by ${to.angle - from.angle}`);
    await slide(page, kDrag, 32, 0, 50);
    assert.ok(Math.abs((await settled(page)).angle - from.angle) < 1e-4, "turned back");
  });

  it("fires on the fire button, again and again while it is held", async (t) => {
    const played = () => page.evaluate(() => Module.failsafeAudio.played);
    const before = await played();
    await tapButton(page, "fire", 30);
    await waitFor(page, "the shot's sound", `Module.failsafeAudio.played > ${before}`);
    const held = await played();
    // Held, it fires a shot every 0.4 s of the game's time, as the held mouse button.
    const from = Date.now();
    await holdButtonUntil(page, "fire", "three more shots", `Module.failsafeAudio.played >= ${held + 3}`);
    t.diagnostic(`three shots in ${((Date.now() - from) / 1000).toFixed(2)} s of holding`);
    assert.deepEqual(problems, []);
  });

  it("opens the PDA on its button, whose buttons then change the tab, open the page and close it", async () => {
    const mode = () => page.evaluate(() => Module._failsafe_game_mode());
    const tab = () => page.evaluate(() => Module._failsafe_pda_tab());
    await tapButton(page, "pda");
    await waitFor(page, "the PDA", `Module._failsafe_game_mode() === ${kPdaShown}`);
    await waitFor(page, "the PDA's buttons", () => !document.getElementById("pda-pad").classList.contains("hidden"));
    assert.ok(!(await shown(page, "#fire")), "the play buttons step aside");
    await page.screenshot({ path: path.join(kShots, "phone-pda.png") });

    // The radio's page may be on its way open: shut it, so the tabs take up and down.
    const page0 = await waitFor(page, "the PDA at rest", () => Module._failsafe_pda_page() !== 1 && Module._failsafe_pda_page() + 1);
    if (page0 === 3) {
      await tapButton(page, "pda-ok");
      await waitFor(page, "the page shut", () => Module._failsafe_pda_page() === 0);
    }
    const first = await tab();
    const [away, back] = first === 0 ? ["pda-down", "pda-up"] : ["pda-up", "pda-down"];
    await holdButtonUntil(page, away, "the next tab", `Module._failsafe_pda_tab() !== ${first}`);
    const moved = await tab();
    assert.equal(Math.abs(moved - first), 1, `tab ${first} to ${moved}`);
    await holdButtonUntil(page, back, "the tab back", `Module._failsafe_pda_tab() === ${first}`);
    // Up to the map, open its page, and drag it.
    while ((await tab()) > 0) {
      const now = await tab();
      await holdButtonUntil(page, "pda-up", "the tab above", `Module._failsafe_pda_tab() === ${now - 1}`);
    }
    await tapButton(page, "pda-ok");
    await waitFor(page, "the map page", () => Module._failsafe_pda_page() === 2);
    await page.screenshot({ path: path.join(kShots, "phone-pda-map.png") });
    const canvas = await page.$("#canvas");
    const beforeDrag = Buffer.from(await canvas.screenshot());
    await slide(page, kDrag, 0, 60, 400);
    const scrolled = async () => !Buffer.from(await canvas.screenshot()).equals(beforeDrag);
    let changed = await scrolled();
    for (const until = Date.now() + 5000; !changed && Date.now() < until; changed = await scrolled()) {
      await sleep(100);
    }
    assert.ok(changed, "the drag scrolled the map");
    await tapButton(page, "pda-exit");
    await waitFor(page, "play again", `Module._failsafe_game_mode() === ${kPlaying}`, 8000);
    assert.equal(await mode(), kPlaying);
    await waitFor(page, "the play buttons", () => !document.getElementById("play-pad").classList.contains("hidden"));
    assert.deepEqual(problems, []);
  });

  it("fits the picture to the width in portrait, with every control below it", async () => {
    const portrait = { ...kPhone, width: kPhone.height, height: kPhone.width, isLandscape: false };
    await page.setViewport(portrait);
    await waitFor(page, "the portrait layout", () => document.body.classList.contains("portrait"));
    await page.screenshot({ path: path.join(kShots, "phone-portrait.png") });
    const picture = await (await page.$("#canvas")).boundingBox();
    assert.deepEqual([picture.x, picture.y, picture.width, picture.height], [0, 0, 390, 292.5]);
    for (const id of ["fire", "use", "pda"]) {
      const box = await (await page.$(`#${id}`)).boundingBox();
      assert.ok(box.y >= picture.height, `${id} at y ${box.y}, below the picture`);
    }
    await page.setViewport(kPhone);
    await waitFor(page, "the landscape layout", () => !document.body.classList.contains("portrait"));
    const back = await (await page.$("#canvas")).boundingBox();
    assert.deepEqual([back.width, back.height], [520, 390]);
  });
});

// touch_turn_speed, from the page's address: mouse counts per CSS pixel of a turning
// drag, kept for the next visit; a value that cannot be used is named on the console
// and the default turns instead.
describe("touch_turn_speed", () => {
  it("sets the counts per pixel, is remembered, and a bad value says so and turns at the default", async (t) => {
    const server = await serveFolder(kBuild);
    const chromium = await launchBrowser();
    try {
      // [address, counts a 40 px drag delivers, what the console says]
      const cases = [
        ["failsafe.html", Math.trunc(40 * kDefaultTurnSpeed), null],
        ["failsafe.html?touch_turn_speed=3", 120, null],
        ["failsafe.html", 120, null],
        ["failsafe.html?touch_turn_speed=fast", Math.trunc(40 * kDefaultTurnSpeed), /touch_turn_speed=fast/],
        ["failsafe.html?touch_turn_speed=0", Math.trunc(40 * kDefaultTurnSpeed), /touch_turn_speed=0 .*0\.05 to 20/],
      ];
      for (const [address, counts, warning] of cases) {
        const page = await chromium.browser.newPage();
        const warnings = [];
        page.on("console", (message) => ["warn", "warning"].includes(message.type()) && warnings.push(message.text()));
        await page.emulate({ viewport: kPhone, userAgent: kPhoneAgent });
        await page.goto(`${server.url}${address}`, { waitUntil: "load" });
        await page.waitForSelector("body[data-first-frame]", { timeout: 5000 });
        await page.touchscreen.tap(kDrag.x, kDrag.y);
        const from = await settled(page);
        await slide(page, kDrag, 40, 0, 50);
        const turned = from.angle - (await settled(page)).angle;
        t.diagnostic(`${address}: ${(turned / kTurnPerCount).toFixed(2)} counts`);
        assert.ok(Math.abs(turned - counts * kTurnPerCount) < 1e-3, `${address}: turned ${turned}`);
        const said = warnings.filter((line) => line.includes("touch_turn_speed"));
        if (warning === null) {
          assert.deepEqual(said, [], address);
        } else {
          assert.equal(said.length, 1, `${address}: ${said}`);
          assert.match(said[0], warning);
        }
        await page.close();
      }
    } finally {
      await chromium.close();
      await server.close();
    }
  });
});
