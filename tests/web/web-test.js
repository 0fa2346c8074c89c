// The browser build in headless Chromium (run by scripts/web-test.sh, which serves the page).
//
//   node tests/web/web-test.js            the test: start scene, a replay that solves a seeded
//                                         pipe board, the dump, a screenshot, the win count after
//                                         a reload, the level pictures and the policy frame; then
//                                         the page on a phone (phone.js): games won by touch,
//                                         turning, hiding, installing and playing offline
//   node tests/web/web-test.js --bench    the speed figures beside their goals (no assertions),
//                                         with every scene on a phone with the CPU slowed 4 times
//
// Environment: GP_WEB_URL (the served folder, ending in /), GP_WEB_SERVE (that folder on disk,
// served again by the offline test), GP_WEB_OUT (screenshots), GP_CHROMIUM (the browser),
// GP_PUPPETEER (the puppeteer-core folder), GP_WEB_SCENES (--list-scenes output for the bench),
// GP_WEB_ONLY (a pattern: only the test functions whose names match; with --bench, the parts:
// bytes, start, water, menu, phone), GP_DESKTOP_TIMED (a desktop
// gamepack whose windowed start the bench puts beside the page's first frame).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const childProcess = require("child_process");
const zlib = require("zlib");
const puppeteer = require(process.env.GP_PUPPETEER);

const base = process.env.GP_WEB_URL;
const out = process.env.GP_WEB_OUT;
const bench = process.argv.includes("--bench");
const board = JSON.parse(fs.readFileSync(path.join(__dirname, "pipe-4x4.json"), "utf8"));

let failures = 0;
let passes = 0;
function check(ok, what) {
    if (ok) {
        passes++;
        console.log("  ok    " + what);
    } else {
        failures++;
        console.log("  FAIL  " + what);
    }
    return ok;
}
function fatal(what) {
    failures++;
    console.log("  FAIL  " + what);
    throw new Error(what);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls fn (async) until it returns a truthy value; fails loudly after limitMs.
async function until(what, fn, limitMs = 60000, everyMs = 100) {
    const end = Date.now() + limitMs;
    for (;;) {
        const v = await fn();
        if (v) return v;
        if (Date.now() > end) fatal(what + ": not within " + limitMs / 1000 + " s");
        await sleep(everyMs);
    }
}

async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "gamepack-chromium-"));
    const browser = await puppeteer.launch({
        executablePath: process.env.GP_CHROMIUM,
        headless: true,
        userDataDir: profile,
        args: [
            "--no-sandbox",
            "--enable-unsafe-swiftshader",
            "--use-angle=swiftshader",
            // Nothing leaves the machine: every host name but the local one fails to resolve.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--window-size=540,960",
        ],
        defaultViewport: {width: 540, height: 960},
    });
    browser.gpProfile = profile;
    return browser;
}

async function close(browser) {
    await browser.close();
    fs.rmSync(browser.gpProfile, {recursive: true, force: true});
}

// A page that records the game's console lines and stops the test on a script error.
async function open(browser) {
    const page = await browser.newPage();
    page.gpConsole = [];
    page.gpConsoleTypes = [];
    page.gpErrors = [];
    page.on("console", (m) => {
        page.gpConsole.push(m.text());
        page.gpConsoleTypes.push(m.type());
    });
    page.on("pageerror", (e) => page.gpErrors.push(String(e)));
    // Frame timing: emscripten runs Module.preMainLoop and Module.postMainLoop around each frame
    // of the main loop. Installed the moment the page makes its Module.
    await page.evaluateOnNewDocument(() => {
        window.gpTiming = {first: 0, frames: [], count: 0, keep: false};
        let mod;
        Object.defineProperty(window, "Module", {
            configurable: true,
            get() {
                return mod;
            },
            set(v) {
                mod = v;
                let started = 0;
                v.preMainLoop = () => {
                    started = performance.now();
                };
                v.postMainLoop = () => {
                    const t = window.gpTiming;
                    const now = performance.now();
                    if (!t.first) t.first = now;
                    t.count++;
                    if (t.keep) t.frames.push([started, now]);
                };
            },
        });
    });
    return page;
}

async function load(page, query) {
    page.gpConsole.length = 0;
    page.gpConsoleTypes.length = 0;
    await page.goto(base + "index.html" + query, {waitUntil: "load"});
    await until("the page is ready (" + query + ")", () =>
        page.evaluate(() => window.gamepackReady === true || /gamepack stopped|could not start/
            .test((document.getElementById("status") || {}).textContent || "")));
    const status = await page.evaluate(() => document.getElementById("status").textContent);
    if (!(await page.evaluate(() => window.gamepackReady === true)))
        fatal("the page did not start: " + status);
    if (page.gpErrors.length) fatal("script errors: " + page.gpErrors.join("; "));
}

async function dump(page) {
    const text = await page.evaluate(() => window.gamepackDump());
    return JSON.parse(text);
}

function component(d, type) {
    for (const o of d.objects)
        for (const c of o.components)
            if (c.type === type) return {object: o, fields: c.fields};
    return null;
}

function spriteShown(d, name) {
    return d.objects.some((o) => o.activeInHierarchy &&
        o.components.some((c) => c.fields && c.fields.sprite === name));
}

function logHas(d, text) {
    return d.log.some((l) => l.text.includes(text));
}

function errors(d) {
    return d.log.filter((l) => l.level === "error").map((l) => l.text);
}

async function testPlay(browser) {
    console.log("play: start scene, replay, dump, screenshot, reload");
    const page = await open(browser);
    const query = "?offline&seed=" + board.seed + "&replay=pipe-4x4.txt";
    await load(page, query);
    let d = await dump(page);
    check(d.scene.name === "start" && d.scene.buildIndex === 0, "the page starts in the start " +
        "scene (" + d.scene.name + ", frame " + d.frame + ")");
    check(d.objects.some((o) => o.path === "Canvas/TermsPanel" && o.activeInHierarchy),
        "the terms panel is up");
    await page.screenshot({path: path.join(out, "web-start.png")});

    // The dealt board, read before the first tap: the same seed deals the same board. The page
    // is dumped only twice while the replay runs (a dump is a long task that would stretch
    // frames); the main loop's frame count is read in between.
    const frames = () => page.evaluate(() => window.gpTiming.count);
    await until("the replay reaches the board", async () => (await frames()) >= board.firstTap - 60,
        90000, 100);
    d = await dump(page);
    const gm = component(d, "GameManager");
    if (d.scene.name !== "4x4" || !gm || d.frame >= board.firstTap)
        fatal("the board is not dealt before the first tap (" + d.scene.name + ", frame " +
            d.frame + ")");
    check(JSON.stringify(gm.fields.puzzle.pieces) === JSON.stringify(board.pieces),
        "seed " + board.seed + " deals the desktop's board " + JSON.stringify(board.pieces) +
        " (here " + JSON.stringify(gm.fields.puzzle.pieces) + ")");

    await until("the replay's last frame", async () => (await frames()) >= board.frames + 2,
        120000, 250);
    d = await dump(page);
    fs.writeFileSync(path.join(out, "web-dump.json"), JSON.stringify(d, null, 1));
    fs.writeFileSync(path.join(out, "web-console.txt"), page.gpConsole.join("\n") + "\n");
    check(d.scene.name === "4x4", "the replay ends on the board (" + d.scene.name + ")");
    // The games' diagnostic lines are debug messages in the console, not errors.
    const typeOf = (text) => page.gpConsoleTypes[page.gpConsole.indexOf(text)];
    check(typeOf("assets: /assets") === "debug" && !page.gpConsole.some((t, i) =>
        page.gpConsoleTypes[i] === "error" && /^assets: |^adManager: /.test(t)),
        "log lines are console.debug (" + typeOf("assets: /assets") + ")");
    check(d.store.terms === "1", "the terms are accepted in the store");
    check(d.store["4x4"] === "1", "the board's win count is 1 (" + d.store["4x4"] + ")");
    const won = component(d, "GameManager");
    check(won && won.fields.isWin === true, "the board is won");
    const panel = d.objects.find((o) => o.path === "WinCanvas/winPanl");
    check(panel && panel.activeSelf, "the win panel shows");
    check(!d.log.some((l) => /^replay line/.test(l.text)), "every replay line found its target");
    await page.screenshot({path: path.join(out, "web-pipe-won.png")});

    await load(page, "?offline&seed=" + board.seed);
    d = await dump(page);
    check(d.store["4x4"] === "1" && d.store.terms === "1",
        "after a reload the win count and the terms are still stored (" +
            JSON.stringify(d.store) + ")");
    check(!d.objects.some((o) => o.path === "Canvas/TermsPanel" && o.activeInHierarchy),
        "after a reload the terms panel stays away");
    await page.close();
}

async function testPictures(browser) {
    console.log("pictures: fetched from beside the page and checked before use");
    const page = await open(browser);
    await load(page, "?offline&pack=spotdiff&scene=spot1");
    let d = await until("the level picture is in", async () => {
        const now = await dump(page);
        return spriteShown(now, "spot_01.png") ? now : null;
    }, 30000, 200);
    const loader = component(d, "lumpixf30");
    check(loader && loader.fields.url === "file:///assets/pictures/spot_01.png",
        "the level asks for its shipped picture (" + (loader && loader.fields.url) + ")");
    check(errors(d).length === 0, "no error lines (" + errors(d).join("; ") + ")");
    await page.screenshot({path: path.join(out, "web-spot.png")});

    // Copies of the page whose picture beside it is wrong: an error notice each, never a picture.
    const cases = [
        {copy: "damaged", error: "not a PNG or JPEG picture"},
        {copy: "huge", error: "response larger than 10485760 bytes"},
        {copy: "missing", error: "HTTP 404"},
    ];
    for (const c of cases) {
        await page.goto(base + c.copy + "/index.html?offline&pack=spotdiff&scene=spot1");
        await until(c.copy + ": the page is ready", () =>
            page.evaluate(() => window.gamepackReady === true));
        d = await until(c.copy + ": the picture's error", async () => {
            const now = await dump(page);
            return logHas(now, "spot_01.png: ") ? now : null;
        }, 30000, 200);
        const line = d.log.find((l) => l.text.includes("spot_01.png: "));
        check(line.level === "error" && line.text.includes(c.error),
            c.copy + " picture refused: " + line.text);
        check(!spriteShown(d, "spot_01.png"), c.copy + " picture never shown");
    }
    await page.close();
}

async function testPolicyFrame(browser) {
    console.log("policy frame: shown over the game, keeps to the policy page");
    const page = await open(browser);
    await load(page, "?seed=" + board.seed);  // online: the banner loads, the gate shows the page
    const frame = await until("the policy frame shows", async () => {
        const handle = await page.$("iframe[id^=gamepack-frame-]");
        if (!handle) return null;
        const shown = await handle.evaluate((el) => el.style.display === "block" &&
            el.contentDocument && el.contentDocument.readyState === "complete");
        return shown ? handle : null;
    }, 30000, 200);
    const inside = await frame.contentFrame();
    const title = await inside.$eval("h1", (h) => h.textContent);
    check(title === "Privacy policy", "the frame shows the policy page (" + title + ")");
    let d = await until("the page's bridge messages", async () => {
        const now = await dump(page);
        return logHas(now, "CallFromJS[ua=") ? now : null;
    }, 15000, 200);
    check(logHas(d, "CallOnStarted[file:///data/policy.html]"), "its start is reported");
    check(logHas(d, "CallOnLoaded[file:///data/policy.html]"), "its load is reported");
    check(logHas(d, "CallFromJS[policy page ready]"), "the page's own message arrives");
    const box = await frame.boundingBox();
    check(box && box.width > 100 && box.height > 100 && box.y > 0,
        "the frame sits over the game (" + JSON.stringify(box) + ")");
    await page.screenshot({path: path.join(out, "web-policy.png")});

    // A link on the page: not followed in the frame, opened in a new tab, the scene restarts.
    const tab = new Promise((resolve) => browser.once("targetcreated", resolve));
    await inside.click("a[href^='https://']");
    const target = await Promise.race([tab, sleep(10000).then(() => null)]);
    check(target && target.url().startsWith("https://gamepack.example.com/contact"),
        "the link opens in a new tab (" + (target ? target.url() : "none") + ")");
    if (target) {
        const other = await target.page();
        if (other) await other.close();
    }
    d = await until("the scene restarts", async () => {
        const now = await dump(page);
        return logHas(now, "CallOnStarted[https://gamepack.example.com/contact]") ? now : null;
    }, 15000, 200);
    const stayed = await page.evaluate(() => {
        const el = document.querySelector("iframe[id^=gamepack-frame-]");
        try {
            return el ? el.contentWindow.location.href : "";
        } catch (e) {
            return "another site";
        }
    });
    check(!stayed.includes("example.com"), "the frame never showed the other site (" +
        (stayed || "frame gone with the scene") + ")");
    await page.close();
}

const phone = require("./phone.js")({check, fatal, until, open, load, dump, component, sleep,
    out, base, launch, close});

// ---- Benchmarks: figures beside their goals, no assertions ----

function median(v) {
    const s = [...v].sort((a, b) => a - b);
    return s.length ? s[Math.floor(s.length / 2)] : NaN;
}
function pct(v, p) {
    const s = [...v].sort((a, b) => a - b);
    return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN;
}

async function firstFrame(browser) {
    const page = await open(browser);
    await page.goto(base + "index.html?offline", {waitUntil: "load"});
    const ms = await until("the first frame", () =>
        page.evaluate(() => window.gpTiming.first), 60000, 20);
    await page.close();
    return ms;
}

// What a server that compresses sends for the page's program and data (gzip -9), in MB.
function pageBytes() {
    const mb = {};
    for (const f of ["gamepack.wasm", "gamepack.data", "gamepack.js"]) {
        const file = path.join(process.env.GP_WEB_SERVE, f);
        mb[f] = fs.existsSync(file) ?
            zlib.gzipSync(fs.readFileSync(file), {level: 9}).length / 1e6 : NaN;
    }
    return mb;
}

// The desktop's windowed start to its first presented frame (a fresh data folder each run), in
// ms, as the median of `runs`; null without a desktop build or a display (DISPLAY, else an Xvfb
// of its own when one is installed).
function desktopFirstFrame(runs) {
    const exe = process.env.GP_DESKTOP_TIMED;
    if (!exe || !fs.existsSync(exe)) return null;
    const env = {...process.env, ASAN_OPTIONS: "detect_leaks=0"};
    let xvfb = null;
    if (!env.DISPLAY) {
        let n = 90;
        while (n < 200 && fs.existsSync("/tmp/.X11-unix/X" + n)) ++n;
        try {
            xvfb = childProcess.spawn("Xvfb", [":" + n, "-screen", "0", "1080x1920x24"],
                {stdio: "ignore"});
            xvfb.on("error", () => {});
        } catch (e) {
            return null;
        }
        for (let i = 0; i < 50 && !fs.existsSync("/tmp/.X11-unix/X" + n); ++i)
            childProcess.spawnSync("sleep", ["0.1"]);
        if (!fs.existsSync("/tmp/.X11-unix/X" + n)) {
            xvfb.kill();
            return null;
        }
        env.DISPLAY = ":" + n;
    }
    const times = [];
    try {
        for (let i = 0; i < runs; ++i) {
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gp-web-bench-"));
            const t0 = process.hrtime.bigint();
            const r = childProcess.spawnSync(exe, ["--frames", "1", "--mute", "--data-dir", dir],
                {env, stdio: "ignore"});
            const ms = Number(process.hrtime.bigint() - t0) / 1e6;
            fs.rmSync(dir, {recursive: true, force: true});
            if (r.status !== 0) return null;
            times.push(ms);
        }
    } finally {
        if (xvfb) xvfb.kill();
    }
    return times;
}

// "median (min-max)" of a list of ms.
function spread(v) {
    return median(v).toFixed(0) + " ms (" + Math.min(...v).toFixed(0) + "-" +
        Math.max(...v).toFixed(0) + ")";
}

// A browser that has finished starting: its GPU process answers (SystemInfo.getInfo waits for
// it) and a second has passed on a blank page. Until then the first WebGL context of a page
// waits for the GPU process to come up (about a quarter of a second with SwiftShader), which is
// the browser's start, not the page's.
async function settled(browser) {
    const cdp = await browser.target().createCDPSession();
    await cdp.send("SystemInfo.getInfo");
    await cdp.detach();
    const page = await browser.newPage();
    await sleep(1000);
    await page.close();
    return browser;
}

async function runBench() {
    // GP_WEB_ONLY picks parts of the bench too: "bytes", "start", "water", "menu", "phone".
    const only = process.env.GP_WEB_ONLY ? new RegExp(process.env.GP_WEB_ONLY) : null;
    const part = (name) => !only || only.test(name);
    if (part("bytes")) {
        const bytes = pageBytes();
        const total = bytes["gamepack.wasm"] + bytes["gamepack.data"] + bytes["gamepack.js"];
        console.log("bytes sent, gzipped: %s MB (wasm %s MB, data %s MB, js %s MB)   goal <= " +
            "2.0 MB", total.toFixed(2), bytes["gamepack.wasm"].toFixed(2),
            bytes["gamepack.data"].toFixed(2), bytes["gamepack.js"].toFixed(2));
    }
    const browser = await settled(await launch());
    try {
        if (part("start")) {
            // Cold: the first visit of a browser with nothing cached, each in a browser of its
            // own that has finished starting; beside it the same visit the moment a browser is
            // up. Warm: the same browser again, its caches filled. The desktop's runs are
            // interleaved with the page's, so both see the same load on the machine.
            const cold = [];
            const launched = [];
            const warm = [];
            const desktop = [];
            for (let i = 0; i < 5; ++i) {
                const d = desktopFirstFrame(1);
                if (d) desktop.push(...d);
                const fresh = i === 0 ? browser : await settled(await launch());
                try {
                    cold.push(await firstFrame(fresh));
                } finally {
                    if (fresh !== browser) await close(fresh);
                }
                const now = await launch();
                try {
                    launched.push(await firstFrame(now));
                } finally {
                    await close(now);
                }
            }
            for (let i = 0; i < 9; ++i) warm.push(await firstFrame(browser));
            console.log("first frame after navigation: cold %s, warm %s, median (range) of %d " +
                "and %d; the desktop's windowed first frame: %s   goal cold <= 250 ms, warm <= " +
                "150 ms", spread(cold), spread(warm), cold.length, warm.length,
                desktop.length ? spread(desktop) : "not measured (no desktop build or display)");
            console.log("first frame after navigation in a browser just launched (its GPU " +
                "process still starting): %s, median (range) of %d", spread(launched),
                launched.length);
        }
        if (part("water")) await benchWaterBoard(browser);
        if (part("menu")) await benchMenu(browser);
        if (part("phone")) await benchPhone(browser);
    } finally {
        await close(browser);
    }
}

// A frame of the 8 x 15 water board, the game's own time.
async function benchWaterBoard(browser) {
    const page = await open(browser);
    await load(page, "?offline&seed=7&scene=8x153");
    await sleep(2000);
    await page.evaluate(() => {
        window.gpTiming.frames = [];
        window.gpTiming.keep = true;
    });
    const t0 = Date.now();
    await sleep(6000);
    const seconds = (Date.now() - t0) / 1000;
    const frames = await page.evaluate(() => {
        window.gpTiming.keep = false;
        return window.gpTiming.frames;
    });
    const cost = frames.map(([a, b]) => b - a);
    const d = await dump(page);
    console.log("a frame of the 8 x 15 water board (%s, %d frames, %s fps shown): median %s " +
        "ms, p95 %s ms, max %s ms   goal <= 8 ms", d.scene.name, cost.length,
        (cost.length / seconds).toFixed(1), median(cost).toFixed(2),
        pct(cost, 0.95).toFixed(2), Math.max(...cost).toFixed(2));
    await page.close();
}

// The main menu's frame rate beside the browser's own animation frames.
async function benchMenu(browser) {
    const page = await open(browser);
    await load(page, "?offline&seed=7&scene=mainmenu");
    await sleep(2000);
    const fps = await page.evaluate(async () => {
        const t = window.gpTiming;
        const n0 = t.count;
        let raf = 0;
        let run = true;
        const tick = () => {
            raf++;
            if (run) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        const t0 = performance.now();
        await new Promise((r) => setTimeout(r, 5000));
        run = false;
        const s = (performance.now() - t0) / 1000;
        return {game: (t.count - n0) / s, raf: raf / s};
    });
    console.log("frame rate in the main menu: %s fps (the browser's own animation frames: " +
        "%s fps)   goal 60 fps", fps.game.toFixed(1), fps.raf.toFixed(1));
    await page.close();
}

// Every scene on a phone with the CPU slowed 4 times (phone.js).
async function benchPhone(browser) {
    // Every scene the desktop build lists (GP_WEB_SCENES, the output of --list-scenes),
    // else one of each kind.
    let scenes = [["gamepack", "mainmenu"], ["gamepack", "4x4"], ["gamepack", "8x153"],
        ["gamepack", "2048"], ["gamepack", "barrel1"], ["gamepack", "ants"],
        ["gamepack", "sliding"], ["gamepack", "words1"], ["walker", "walker1"],
        ["walker", "collect1"], ["spotdiff", "spot1"]];
    if (process.env.GP_WEB_SCENES) {
        scenes = [];
        let pack = "";
        for (const line of fs.readFileSync(process.env.GP_WEB_SCENES, "utf8").split("\n")) {
            const m = /^pack (\S+)$/.exec(line) || [];
            if (m[1]) pack = m[1];
            const s = /^\d+ (\S+)$/.exec(line);
            if (s && pack) scenes.push([pack, s[1]]);
        }
    }
    await phone.runPhoneBench(browser, scenes);
}

async function runTests() {
    const browser = await launch();
    try {
        const only = process.env.GP_WEB_ONLY ? new RegExp(process.env.GP_WEB_ONLY) : null;
        for (const t of [testPlay, testPictures, testPolicyFrame, phone.testPhonePipes,
            phone.testPhoneWords, phone.testPhoneWalker, phone.testPhoneAnts,
            phone.testPhoneHidden, phone.testPhoneOffline]) {
            if (only && !only.test(t.name)) continue;
            try {
                await t(browser);
            } catch (e) {
                if (!/^not within|: not within/.test(String(e.message))) console.log("  " + e.stack);
            }
        }
    } finally {
        await close(browser);
    }
    console.log("web-test: %d passed, %d failed", passes, failures);
    return failures === 0 && passes > 0;
}

(bench ? runBench().then(() => true) : runTests())
    .then((ok) => process.exit(ok ? 0 : 1))
    .catch((e) => {
        console.log("web-test: " + e.stack);
        process.exit(1);
    });
