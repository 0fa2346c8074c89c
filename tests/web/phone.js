// The page on a phone: Chromium's phone emulation (390 x 844 CSS pixels at device scale 3,
// touch, a phone's user agent) and fingers through the DevTools protocol's touch events.
// Used by web-test.js, which passes its helpers (checks, page loading, the dump).
"use strict";
const path = require("path");
const {spawn} = require("child_process");

const SCREEN_W = 1080;
const SCREEN_H = 1920;
const PHONE_UA = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like " +
    "Gecko) Chrome/156.0.0.0 Mobile Safari/537.36";
const PORTRAIT = {
    width: 390,
    height: 844,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    isLandscape: false
};
const LANDSCAPE = {
    width: 844,
    height: 390,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    isLandscape: true
};

module.exports = function phoneTests(h) {
    const {check, fatal, until, open, load, dump, component, sleep, out} = h;

    // A page in phone emulation; `shots` collects its screenshots for the report.
    async function phonePage(browser) {
        const page = await open(browser);
        await page.setUserAgent(PHONE_UA);
        await page.setViewport(PORTRAIT);
        page.gpCdp = await page.createCDPSession();
        page.gpFingers = new Map();
        return page;
    }

    // The game's frame count (the main loop's, counted by the page's timing hook).
    const frameCount = (page) => page.evaluate(() => window.gpTiming.count);
    async function frames(page, n) {
        const start = await frameCount(page);
        await until(n + " frames", async () => (await frameCount(page)) >= start + n, 30000, 10);
    }

    // Where logical screen point (x, y), y up from the bottom, is on the page: the canvas is
    // letterboxed like the desktop window, the game's screen centred in it.
    async function pageBox(page) {
        return page.evaluate(() => {
            const r = Module.canvas.getBoundingClientRect();
            return {
                left: r.left,
                top: r.top,
                width: r.width,
                height: r.height,
                pixels: [Module.canvas.width, Module.canvas.height]
            };
        });
    }
    function toPage(box, x, y) {
        const k = Math.min(box.width / SCREEN_W, box.height / SCREEN_H);
        return {
            x: box.left + (box.width - SCREEN_W * k) / 2 + x * k,
            y: box.top + (box.height - SCREEN_H * k) / 2 + (SCREEN_H - y) * k
        };
    }
    // World point to logical screen point through the dump's orthographic main camera.
    function worldToScreen(d, wx, wy) {
        const camObj = d.objects.find((o) => o.tag === "MainCamera" && o.activeInHierarchy);
        const cam = camObj.components.find((c) => c.type === "Camera").fields;
        const ppu = SCREEN_H / (2 * cam.orthographicSize);
        return {
            x: SCREEN_W / 2 + (wx - camObj.position[0]) * ppu,
            y: SCREEN_H / 2 + (wy - camObj.position[1]) * ppu
        };
    }

    // Fingers: every touch event lists all fingers on the glass, as a phone's do.
    function points(page) {
        return [...page.gpFingers].map(
            ([id, p]) => ({x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1}));
    }
    async function fingerDown(page, id, p) {
        page.gpFingers.set(id, p);
        await page.gpCdp.send(
            "Input.dispatchTouchEvent", {type: "touchStart", touchPoints: points(page)});
    }
    async function fingerMove(page, id, p) {
        page.gpFingers.set(id, p);
        await page.gpCdp.send(
            "Input.dispatchTouchEvent", {type: "touchMove", touchPoints: points(page)});
    }
    async function fingerUp(page, id) {
        const p = page.gpFingers.get(id);
        page.gpFingers.delete(id);
        await page.gpCdp.send("Input.dispatchTouchEvent", {
            type: "touchEnd",
            touchPoints: [{x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1}]
        });
    }
    // A tap on logical point (x, y): down, three frames, up.
    async function tap(page, box, x, y) {
        await fingerDown(page, 0, toPage(box, x, y));
        await frames(page, 3);
        await fingerUp(page, 0);
    }
    async function drag(page, box, from, to, steps = 8) {
        await fingerDown(page, 0, toPage(box, from.x, from.y));
        await frames(page, 2);
        for (let i = 1; i <= steps; ++i) {
            const t = i / steps;
            await fingerMove(
                page, 0, toPage(box, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
            await frames(page, 1);
        }
        await frames(page, 2);
        await fingerUp(page, 0);
    }

    // Polls fn until it returns a truthy value, or null after limitMs (not a failure by itself).
    async function poll(fn, limitMs, everyMs = 200) {
        const end = Date.now() + limitMs;
        for (;;) {
            const v = await fn();
            if (v) return v;
            if (Date.now() > end) return null;
            await sleep(everyMs);
        }
    }

    async function shot(page, name) { await page.screenshot({path: path.join(out, name)}); }

    async function rotate(page, view) {
        await page.setViewport(view);
        await until("the canvas follows the turn", async () => {
            const b = await pageBox(page);
            return Math.abs(b.width - (view.width - 0)) < 2 && b.pixels[0] > 0 &&
                Math.abs(b.pixels[0] / b.pixels[1] - b.width / b.height) < 0.01;
        }, 10000, 50);
        await frames(page, 3);
    }

    // ---- A tap game: the 4 x 4 pipe board, turned and won by taps, half of it in landscape ----

    function turned(v, n) {
        for (let i = 0; i < n; ++i) v = v.slice(1).concat(v.slice(0, 1));
        return v;
    }
    // The quarter turns that solve the board, cell by cell from the bottom left (a tap turns a
    // piece a quarter: its new top is its old right).
    function solvePipes(cells, w, hgt) {
        const placed = {};
        const taps = {};
        const key = (x, y) => x + "," + y;
        function place(i) {
            if (i === w * hgt) return true;
            const x = i % w;
            const y = Math.floor(i / w);
            for (let t = 0; t < 4; ++t) {
                const r = turned(cells[key(x, y)], t);
                const below = y === 0 ? 0 : placed[key(x, y - 1)][0];
                const left = x === 0 ? 0 : placed[key(x - 1, y)][1];
                if (r[2] !== below || r[3] !== left) continue;
                if ((y === hgt - 1 && r[0]) || (x === w - 1 && r[1])) continue;
                placed[key(x, y)] = r;
                taps[key(x, y)] = t;
                if (place(i + 1)) return true;
            }
            return false;
        }
        return place(0) ? taps : null;
    }
    function pipeCells(d) {
        const cells = {};
        for (const o of d.objects) {
            if (!o.activeInHierarchy || o.path.startsWith("templates/")) continue;
            const c = o.components.find((k) => k.type === "piece");
            if (c)
                cells[Math.round(o.position[0]) + "," + Math.round(o.position[1])] =
                    [...c.fields.values];
        }
        return cells;
    }

    async function testPhonePipes(browser) {
        console.log(
            "phone, tap game: the 4 x 4 pipe board won by taps, turned to landscape " +
            "and back on the way");
        const page = await phonePage(browser);
        await load(page, "?offline&seed=11&scene=4x4");
        let d = await until("the board is dealt", async () => {
            const now = await dump(page);
            return component(now, "GameManager") && Object.keys(pipeCells(now)).length ? now : null;
        }, 30000, 200);
        const gm = component(d, "GameManager").fields;
        const winsBefore = parseInt(d.store["4x4"] || "0", 10);
        const winsAfter = String(winsBefore + 1);
        const w = gm.puzzle.width;
        const hgt = gm.puzzle.height;
        const cells = pipeCells(d);
        const taps = solvePipes(cells, w, hgt);
        if (!taps) fatal("the dealt board has no solution");
        if (Object.values(taps).every((n) => n === 0)) taps["0,0"] = 4;
        let box = await pageBox(page);
        check(
            box.width === PORTRAIT.width && box.height === PORTRAIT.height,
            "portrait: the canvas fills the phone's screen (" + box.width + " x " + box.height +
                " CSS pixels)");
        check(
            box.pixels[0] * box.pixels[1] <= 1080 * 1920 + 4000 && box.pixels[0] > 390 * 2,
            "portrait: drawn sharp, at most the capped size (" + box.pixels.join(" x ") + ")");
        await shot(page, "phone-pipe-portrait.png");

        const order = [];
        for (let turn = 0; turn < 4; ++turn)
            for (let y = 0; y < hgt; ++y)
                for (let x = 0; x < w; ++x)
                    if (taps[x + "," + y] > turn) order.push([x, y]);
        const half = Math.floor(order.length / 2);
        let first = true;
        for (let i = 0; i < order.length; ++i) {
            if (i === half) {
                const before = await dump(page);
                await rotate(page, LANDSCAPE);
                box = await pageBox(page);
                const after = await dump(page);
                check(
                    after.scene.name === "4x4" && after.frame > before.frame &&
                        JSON.stringify(pipeCells(after)) === JSON.stringify(pipeCells(before)),
                    "landscape: the same board, turned as it was (frame " + before.frame + " -> " +
                        after.frame + ")");
                check(
                    box.width === LANDSCAPE.width && box.height === LANDSCAPE.height &&
                        Math.abs(box.pixels[0] / box.pixels[1] - box.width / box.height) < 0.01,
                    "landscape: the canvas fills the turned screen (" + box.width + " x " +
                        box.height + ", drawn " + box.pixels.join(" x ") + ")");
                await shot(page, "phone-pipe-landscape.png");
            }
            const [x, y] = order[i];
            const s = worldToScreen(d, x, y);
            const was = first ? pipeCells(await dump(page))[x + "," + y] : null;
            await tap(page, box, s.x, s.y);
            await frames(page, 40);
            if (first) {
                first = false;
                const now = pipeCells(await dump(page))[x + "," + y];
                check(
                    JSON.stringify(now) === JSON.stringify(turned(was, 1)),
                    "one tap turns the piece one quarter, no second press from an emulated " +
                        "mouse (" + was.join("") + " -> " + now.join("") + ")");
            }
        }
        await rotate(page, PORTRAIT);
        box = await pageBox(page);
        check(
            box.width === PORTRAIT.width && box.height === PORTRAIT.height,
            "back to portrait: the canvas fills the screen again");
        d = (await poll(async () => {
                const now = await dump(page);
                const g = component(now, "GameManager");
                return g && g.fields.isWin ? now : null;
            }, 15000)) || (await dump(page));
        check(
            component(d, "GameManager").fields.isWin === true,
            "the board is won by taps alone (" + order.length + " taps)");
        d = (await poll(async () => {
            const now = await dump(page);
            return now.store["4x4"] === winsAfter ? now : null;
        }, 10000)) || (await dump(page));
        check(d.store["4x4"] === winsAfter, "the win is counted in the store (" + winsBefore +
            " -> " + d.store["4x4"] + ")");
        await sleep(3500);  // the win panel comes up after the win
        await shot(page, "phone-pipe-won.png");
        await page.close();
    }

    // ---- A drag game: a word grid level, tiles dragged onto tiles until every letter fits ----

    function wordBoard(d) {
        const board = component(d, "j8i1");
        if (!board) return null;
        const tiles = [];
        for (const o of d.objects) {
            if (!o.activeInHierarchy || !o.components.some((c) => c.type === "box8")) continue;
            const text = d.objects.find(
                (t) =>
                    t.path.startsWith(o.path + "/") && t.components.some((c) => c.type === "Text"));
            const letter = text ? text.components.find((c) => c.type === "Text").fields.text : "";
            tiles.push({path: o.path, at: o.position, letter: letter.toUpperCase()});
        }
        return {fields: board.fields, tiles};
    }
    // The next drag: a tile that a wrong cell wants, from a cell that it does not fit.
    function nextSwap(wb) {
        const want = wb.fields.chkString;
        const cells = wb.fields.helpChkPos;
        const at = (i) => wb.tiles.find((t) => near(t.at, cells[i]));
        for (let i = 0; i < want.length; ++i) {
            const here = at(i);
            if (!here || here.letter === want[i]) continue;
            for (let j = 0; j < want.length; ++j) {
                const there = at(j);
                if (j !== i && there && there.letter === want[i] && there.letter !== want[j])
                    return {from: there, to: here};
            }
        }
        return null;
    }
    const near = (a, b) => Math.abs(a[0] - b[0]) < 0.05 && Math.abs(a[1] - b[1]) < 0.05;

    async function testPhoneWords(browser) {
        console.log("phone, drag game: a word level won by dragging tiles");
        const page = await phonePage(browser);
        await load(page, "?offline&seed=5&pack=gamepack&scene=words1");
        const swaps = await playWords(page, async () => {
            await shot(page, "phone-words-portrait.png");
            await rotate(page, LANDSCAPE);
            await shot(page, "phone-words-landscape.png");
            await rotate(page, PORTRAIT);
        });
        let d = await poll(async () => {
            const now = await dump(page);
            const wb = wordBoard(now);
            return wb && component(now, "j8i1").fields.k === wb.fields.chkString.length ? now :
                null;
        }, 10000);
        const wb = wordBoard(d || (await dump(page)));
        check(d !== null, "every letter is in place after " + swaps + " drags (" +
            wb.fields.chkString.join("") + ")");
        d = await poll(async () => {
            const now = await dump(page);
            return wordsWon(now) ? now : null;
        }, 20000, 300);
        check(d !== null, "the word level's win panel shows");
        await shot(page, "phone-words-won.png");
        await page.close();
    }

    // ---- A hold game: walker 1, its pair walked up the cave to the goal by holds ----

    function piece(d, name) {
        const o = d.objects.find((k) => k.path === name);
        return o ? o.position : null;
    }
    const angleOf = (m, p) => Math.atan2(m[1] - p[1], m[0] - p[0]) * 180 / Math.PI;
    const wrap = (a) => ((a % 360) + 540) % 360 - 180;  // to -180..180

    // The level as the dump shows it: every active box collider of the given tag, in the world
    // (offset, scale and turn of its object applied).
    function worldBoxes(d, tag) {
        const boxes = [];
        for (const o of d.objects) {
            const c = o.components.find((k) => k.type === "BoxCollider2D");
            if (!c || !o.activeInHierarchy || o.tag !== tag) continue;
            const f = c.fields;
            const r = o.eulerAngles[2] * Math.PI / 180;
            const cos = Math.cos(r);
            const sin = Math.sin(r);
            const ox = f.offset[0] * o.scale[0];
            const oy = f.offset[1] * o.scale[1];
            boxes.push({
                x: o.position[0] + cos * ox - sin * oy,
                y: o.position[1] + sin * ox + cos * oy,
                hx: Math.abs(f.size[0] * o.scale[0]) / 2,
                hy: Math.abs(f.size[1] * o.scale[1]) / 2,
                cos,
                sin
            });
        }
        return boxes;
    }
    function boxDistance(b, p) {
        const dx = p[0] - b.x;
        const dy = p[1] - b.y;
        const u = Math.abs(b.cos * dx + b.sin * dy) - b.hx;
        const v = Math.abs(-b.sin * dx + b.cos * dy) - b.hy;
        return Math.hypot(Math.max(u, 0), Math.max(v, 0));
    }
    function walkerCave(d) {
        const a = d.objects.find((o) => o.path === "PieceA");
        const circle = a.components.find((c) => c.type === "CircleCollider2D");
        return {radius: circle.fields.radius, rock: worldBoxes(d, "enemy"),
            goal: worldBoxes(d, "Finish")};
    }

    // The climb a player would pick from what the screen shows: the fewest swings from the
    // pair's pose to the goal, each about the still piece and stopping where the pieces keep
    // clear of rock, the widest of those (the largest least gap to rock along the way). A hold
    // is only ever let go near its angle, so a stop needs `window` degrees of clear swing either
    // side of it; and a press may first turn the wrong way for a moment, so a swing needs
    // `wiggle` degrees clear behind its start. Stops are tried every `spacing` degrees. Gaps
    // count up to `cap` only, so rock farther than that from a swing's whole circle is left out
    // of it. Only still rock is looked at: walker 1 has nothing that moves.
    const CLIMB = {cap: 1, safe: 0.2, window: 10, wiggle: 20, spacing: 5, swings: 5};
    function planClimb(cave, a, b) {
        let near = cave.rock;
        const gap = (p) => {
            let m = CLIMB.cap + cave.radius;
            for (const r of near) m = Math.min(m, boxDistance(r, p));
            return m - cave.radius;
        };
        // Touching: the piece's circle a little into the goal's box.
        const atGoal = (p) => cave.goal.some((g) => boxDistance(g, p) < cave.radius * 0.8);
        const seen = new Map();  // a pose (pieces to 0.2 units) -> the widest way found to it
        let layer = [{a, b, holds: [], least: Infinity}];
        for (let n = 1; n <= CLIMB.swings && layer.length; ++n) {
            const next = new Map();
            let best = null;
            for (const s of layer) {
                for (const moving of ["PieceA", "PieceB"]) {
                    const m = moving === "PieceA" ? s.a : s.b;
                    const p = moving === "PieceA" ? s.b : s.a;
                    const pivot = moving === "PieceA" ? "PieceB" : "PieceA";
                    const len = Math.hypot(m[0] - p[0], m[1] - p[1]);
                    const from = angleOf(m, p);
                    const at = (deg) => [p[0] + len * Math.cos(deg * Math.PI / 180),
                        p[1] + len * Math.sin(deg * Math.PI / 180)];
                    near = cave.rock.filter((r) => boxDistance(r, p) < len + cave.radius +
                        CLIMB.cap);
                    for (const sense of [1, -1]) {
                        let behind = true;
                        for (let k = 1; k <= CLIMB.wiggle && behind; ++k)
                            behind = gap(at(from - sense * k)) >= CLIMB.safe;
                        if (!behind) continue;
                        // least[k]: the least gap over the way so far and this swing to k degrees.
                        const least = [s.least];
                        for (let k = 1; k < 360; ++k) {
                            const q = at(from + sense * k);
                            const g = gap(q);
                            if (atGoal(q)) {
                                // Held on past the touch until the win shows: clear for a window.
                                let w = Math.min(least[k - 1], g);
                                for (let j = 1; j <= CLIMB.window; ++j)
                                    w = Math.min(w, gap(at(from + sense * (k + j))));
                                if (w >= CLIMB.safe && (!best || w > best.least)) {
                                    const to = from + sense * (k + CLIMB.window / 2);
                                    best = {holds: s.holds.concat([{moving, pivot, to, sense,
                                        goal: true}]), least: w};
                                }
                                break;
                            }
                            if (g < CLIMB.safe) break;
                            least.push(Math.min(least[k - 1], g));
                        }
                        for (let k = CLIMB.window; k + CLIMB.window < least.length;
                            k += CLIMB.spacing) {
                            const q = at(from + sense * k);
                            const t = moving === "PieceA" ? {a: q, b: p} : {a: p, b: q};
                            t.least = least[k + CLIMB.window];
                            const to = from + sense * k;
                            t.holds = s.holds.concat([{moving, pivot, to, sense}]);
                            const key = t.a.concat(t.b).map((v) => Math.round(v * 5)).join(",");
                            if ((seen.has(key) ? seen.get(key) : -1) >= t.least) continue;
                            seen.set(key, t.least);
                            next.set(key, t);
                        }
                    }
                }
            }
            if (best) return best;
            layer = [...next.values()];
        }
        return null;
    }

    async function testPhoneWalker(browser) {
        console.log("phone, hold game: walker 1 walked to its goal by holding halves of the " +
            "screen");
        const page = await phonePage(browser);
        // A phone with a notch above and a home bar below.
        const inset = {top: 47, bottom: 34, left: 0, right: 0};
        await page.gpCdp.send("Emulation.setSafeAreaInsetsOverride", {insets: inset});
        await load(page, "?offline&seed=3&pack=walker&scene=walker1");
        let d = await until("the pair is up", async () => {
            const now = await dump(page);
            return piece(now, "PieceA") ? now : null;
        }, 30000, 200);
        const box = await pageBox(page);
        const top = toPage(box, 0, SCREEN_H);
        const bottom = toPage(box, 0, 0);
        check(box.top === inset.top && box.top + box.height === PORTRAIT.height - inset.bottom &&
            top.y >= inset.top && bottom.y <= PORTRAIT.height - inset.bottom,
        "the game's screen keeps clear of the notch and the home bar (from " + top.y.toFixed(1) +
            " to " + bottom.y.toFixed(1) + " of " + PORTRAIT.height + " CSS pixels)");
        await shot(page, "phone-walker-notch.png");
        const startA = piece(d, "PieceA");
        const startB = piece(d, "PieceB");
        const cave = walkerCave(d);
        // Each hold swings one piece about the other to an angle, turning the given way (+1
        // against the clock): the left half swings A, the right half B. A hold that starts the
        // wrong way is let go and pressed again, which reverses it. Holds are let go near their
        // angle, never exactly on it, so the climb is worked out again from where the pair
        // really stands after each one.
        const won = (now) => now.objects.some((o) => o.path === "Canvas/WinPanel" &&
            o.activeInHierarchy);
        // A piece that touched rock shows its hit (a red flash) until the level loads again.
        const hit = (now) => now.objects.some((o) => o.name === "HitFlash");
        let restarted = false;
        let reversals = 0;
        const done = [];
        for (let n = 0; n < 8 && !won(d); ++n) {
            const climb = planClimb(cave, piece(d, "PieceA"), piece(d, "PieceB"));
            if (!climb) {
                done.push("no clear climb from there");
                break;
            }
            const hold = climb.holds[0];
            const half = hold.moving === "PieceA" ? 270 : 810;
            const angle = (now) => angleOf(piece(now, hold.moving), piece(now, hold.pivot));
            const left = (now) => ((hold.to - angle(now)) * hold.sense + 720) % 360;
            for (let tries = 0; tries < 3; ++tries) {
                const before = angle(await dump(page));
                await fingerDown(page, 0, toPage(box, half, 700));
                await frames(page, 2);
                const moved = wrap(angle(await dump(page)) - before) * hold.sense;
                if (moved > 0) break;
                await fingerUp(page, 0);
                ++reversals;
                await frames(page, 3);
            }
            // Let go once what is left is less than the piece turns between two reads of the dump.
            let was = left(await dump(page));
            let lead = 2;
            for (let i = 0; i < 2000; ++i) {
                d = await dump(page);
                if (won(d) || hit(d)) break;
                const l = left(d);
                if (l > was + 180) break;  // past it
                lead = Math.max(lead, was - l);
                was = l;
                if (l < lead) break;
                await frames(page, 1);
            }
            await fingerUp(page, 0);
            await frames(page, 3);
            d = await dump(page);
            done.push(hold.moving.slice(-1) + (hold.sense > 0 ? " + to " : " - to ") +
                Math.round(wrap(angle(d))) + "°");
            // Back at the start: the level loaded again (every hold moves one piece or other).
            const still = (name, was) => {
                const p = piece(d, name);
                return Math.abs(p[0] - was[0]) < 1e-3 && Math.abs(p[1] - was[1]) < 1e-3;
            };
            if (d.scene.name !== "walker1" || hit(d) ||
                (still("PieceA", startA) && still("PieceB", startB)))
                restarted = true;
            if (won(d) || restarted) break;
        }
        check(!restarted, "the pair never touched the cave's walls (holds: " + done.join(", ") +
            ")");
        d = (await poll(async () => {
            const now = await dump(page);
            return won(now) ? now : null;
        }, 5000)) || d;
        check(won(d), "the goal is reached and the win panel shows (" + reversals +
            " holds let go and pressed again to turn the other way)");
        await shot(page, "phone-walker-won.png");
        await page.close();
    }

    // ---- The ant smasher: the killer dragged by one finger, a power-up pressed by a second,
    // played until the ants get the picnic ----

    const POWER_UPS = ["Bomb", "Freeze", "Knife", "Bomb2"];
    function powerUpEffect(d, name) {
        if (name === "Freeze") return component(d, "antGameManager").fields.speedcontroller < 1;
        if (name === "Knife") {
            const o = d.objects.find((k) => k.path === "Knife");
            return o.components.find((c) => c.type === "antChaku").fields.go === true;
        }
        const blast = d.objects.find((k) => k.path.startsWith(name + "/") &&
            k.path.split("/").length === 2);
        return !!blast && blast.activeSelf;
    }
    function killScore(d) {
        const o = d.objects.find((k) => k.path === "Hud/killScore");
        const t = o && o.components.find((c) => c.type === "Text");
        const n = t ? /(\d+)\s*$/.exec(t.fields.text) : null;  // "... Score: 12"
        return n ? parseInt(n[1], 10) : NaN;
    }

    async function testPhoneAnts(browser) {
        console.log("phone, two fingers: the ant smasher played to its end, a power-up pressed " +
            "by a second finger while the first drags the killer");
        const page = await phonePage(browser);
        await load(page, "?offline&seed=9&scene=ants");
        let d = await until("the ants' field", async () => {
            const now = await dump(page);
            return component(now, "antGameManager") ? now : null;
        }, 30000, 200);
        await frames(page, 120);
        await rotate(page, LANDSCAPE);
        await shot(page, "phone-ants-landscape.png");
        await rotate(page, PORTRAIT);
        await shot(page, "phone-ants-portrait.png");
        const box = await pageBox(page);
        // The first finger sweeps the killer back and forth across the lower field.
        let sweep = 0;
        const sweepAt = () => toPage(box, 540 + 360 * Math.sin(sweep / 12), 700);
        await fingerDown(page, 0, sweepAt());
        let pressed = null;
        let killerOn = false;
        const seen = {};
        for (let i = 0; i < 4000 && !pressed; ++i) {
            ++sweep;
            await fingerMove(page, 0, sweepAt());
            d = await dump(page);
            const killer = d.objects.find((o) => o.path === "Killer");
            if (killer.components.find((c) => c.type === "CircleCollider2D").enabled)
                killerOn = true;
            for (const name of POWER_UPS) {
                const o = d.objects.find((k) => k.path === name);
                if (!o || !o.activeSelf) {
                    delete seen[name];
                    continue;
                }
                const y = o.position[1];
                const last = seen[name];
                seen[name] = y;
                // Pressed just past the top of its throw, where it moves least.
                if (last === undefined || y > last || y < -9) continue;
                const s = worldToScreen(d, o.position[0], y - (last - y));
                await fingerDown(page, 1, toPage(box, s.x, s.y));
                await frames(page, 3);
                if (powerUpEffect(await dump(page), name)) {
                    pressed = name;
                    await frames(page, 20);
                }
                await fingerUp(page, 1);
                break;
            }
        }
        check(killerOn, "the first finger's drag switches the killer on");
        check(pressed !== null, "a second finger pressed a power-up while the first dragged (" +
            pressed + ")");
        if (pressed === "Bomb" || pressed === "Bomb2") {
            await frames(page, 3);
            check(!powerUpEffect(await dump(page), pressed),
                "the bomb's blast goes when the second finger lifts");
        }
        const kills = killScore(await dump(page));
        check(kills > 0, "the killer under the first finger kills ants (" + kills + ")");
        await fingerUp(page, 0);
        d = await poll(async () => {
            const now = await dump(page);
            return now.objects.some((o) => o.path === "Panels/winPanl" && o.activeInHierarchy) ?
                now : null;
        }, 150000, 1000);
        check(d !== null, "the game plays to its end: the end panel shows");
        await shot(page, "phone-ants-end.png");
        await page.close();
    }

    // ---- Hidden and shown: the game pauses and its store reaches lasting storage ----

    // The store's files as the game has them (/data) and as lasting storage (IndexedDB) has them.
    async function storeCopies(page) {
        return page.evaluate(async () => {
            const files = {};
            const walk = (dir) => {
                for (const name of FS.readdir(dir)) {
                    if (name === "." || name === "..") continue;
                    const p = dir + "/" + name;
                    if (FS.isDir(FS.stat(p).mode)) walk(p);
                    else files[p] = Array.from(FS.readFile(p)).join(",");
                }
            };
            walk("/data");
            const kept = await new Promise((resolve, reject) => {
                const req = indexedDB.open("/data");
                req.onerror = () => reject(req.error);
                req.onsuccess = () => {
                    const all = {};
                    const tx = req.result.transaction(["FILE_DATA"], "readonly");
                    const cur = tx.objectStore("FILE_DATA").openCursor();
                    cur.onsuccess = (e) => {
                        const c = e.target.result;
                        if (!c) return;
                        if (c.value.contents) all[c.key] = Array.from(c.value.contents).join(",");
                        c.continue();
                    };
                    tx.oncomplete = () => resolve(all);
                };
            });
            return {files, kept};
        });
    }

    async function testPhoneHidden(browser) {
        console.log("phone, hidden page: the game pauses, its store is copied, and it goes on");
        const page = await phonePage(browser);
        await load(page, "?offline&seed=11&scene=4x4");
        await frames(page, 30);

        // Fingers that would scroll, pull to refresh and pinch-zoom a page do none of it here.
        const box = await pageBox(page);
        await fingerDown(page, 0, toPage(box, 500, 150));
        await fingerDown(page, 1, toPage(box, 580, 150));
        for (let i = 1; i <= 10; ++i) {
            await fingerMove(page, 0, toPage(box, 500 - 30 * i, 150 - 10 * i));
            await fingerMove(page, 1, toPage(box, 580 + 30 * i, 150 + 60 * i));
            await frames(page, 1);
        }
        await fingerUp(page, 1);
        await fingerUp(page, 0);
        await frames(page, 5);
        const view = await page.evaluate(() => {
            const style = getComputedStyle(document.body);
            return {scale: window.visualViewport.scale, x: window.scrollX, y: window.scrollY,
                touch: getComputedStyle(Module.canvas).touchAction,
                overscroll: style.overscrollBehaviorY, select: style.userSelect ||
                    style.webkitUserSelect};
        });
        check(view.scale === 1 && view.x === 0 && view.y === 0 && view.touch === "none" &&
            view.overscroll === "none" && view.select === "none",
        "a pinch and a pull leave the page unzoomed and unscrolled, nothing to select (" +
            JSON.stringify(view) + ")");
        const d0 = await dump(page);
        const flushedBefore = await page.evaluate(() => Module.gpFlushedAt || 0);
        const other = await browser.newPage();
        await other.bringToFront();
        await until("the page is hidden", () => page.evaluate(() =>
            document.visibilityState === "hidden"), 5000, 50);
        const hiddenAt = await page.evaluate(() => performance.now());
        const t1 = (await dump(page)).time;
        await sleep(1500);
        const d2 = await dump(page);
        check(d2.time === t1, "game time stands while hidden (" + t1 + " s, and " + d2.time +
            " s 1.5 s later)");
        const flushedAt = await poll(async () => {
            const at = await page.evaluate(() => Module.gpFlushedAt || 0);
            return at > flushedBefore ? at : 0;
        }, 5000, 50);
        check(flushedAt && flushedAt >= hiddenAt - 1000,
            "hiding copies the store to lasting storage");
        const copies = await storeCopies(page);
        const names = Object.keys(copies.files);
        check(names.length > 0 && names.every((n) => copies.kept[n] === copies.files[n]),
            "lasting storage holds the store as the game has it (" + names.join(", ") + ")");
        await page.bringToFront();
        await other.close();
        await frames(page, 20);
        const d3 = await dump(page);
        check(d3.time > d2.time && d3.scene.name === d0.scene.name,
            "shown again, the game goes on where it was (" + d2.time + " s -> " + d3.time +
            " s)");

        // The phone's back gesture (the browser's back) is the game's back key.
        const address = page.url();
        await page.evaluate(() => history.back());
        const asked = await poll(async () => (await dump(page)).objects.some((o) =>
            o.path === "BackKeyCanvas/Confirm/Dialog" && o.activeInHierarchy), 5000, 100);
        check(asked && page.url() === address && (await dump(page)).scene.name === "4x4",
            "the back gesture opens the game's \"are you sure\" dialog and stays on the page");
        await page.close();
    }

    // ---- Installable and offline ----

    function pngSize(bytes) {
        const b = Buffer.from(bytes);
        if (b.length < 24 || b.toString("latin1", 1, 4) !== "PNG") return null;
        return [b.readUInt32BE(16), b.readUInt32BE(20)];
    }
    const wordsWon = (d) => d.objects.some((o) => /winPan/.test(o.path) && o.activeInHierarchy);

    // Plays the word level on the page until every letter fits, by drags; the number of drags.
    // `ready` runs once the tiles are up, before the first drag.
    async function playWords(page, ready) {
        await until("the tiles are up", async () => {
            const now = await dump(page);
            const wb = wordBoard(now);
            return wb && wb.fields.chkString.length &&
                wb.tiles.length === wb.fields.chkString.length;
        }, 40000, 300);
        await sleep(1500);  // the last tile's arrival
        if (ready) await ready();
        const box = await pageBox(page);
        let swaps = 0;
        for (let round = 0; round < 60; ++round) {
            const d = await dump(page);
            const wb = wordBoard(d);
            if (component(d, "j8i1").fields.k === wb.fields.chkString.length) break;
            const move = nextSwap(wb);
            if (!move) break;
            await drag(page, box, worldToScreen(d, move.from.at[0], move.from.at[1]),
                worldToScreen(d, move.to.at[0], move.to.at[1]));
            ++swaps;
            await sleep(700);  // the swap's tweens and the check after them
        }
        return swaps;
    }

    async function testPhoneOffline(browser) {
        console.log("phone, installed and offline: manifest, service worker, a words level " +
            "played from the cache with the network gone");
        // A server of its own (so its own service worker), stopped half way.
        const port = 20000 + Math.floor(Math.random() * 20000);
        const server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1",
            "--directory", process.env.GP_WEB_SERVE, String(port)], {stdio: "ignore"});
        const site = "http://127.0.0.1:" + port + "/";
        try {
            const page = await phonePage(browser);
            await until("the second server", async () => {
                try {
                    return (await page.goto(site + "manifest.webmanifest")).ok();
                } catch (e) {
                    return false;
                }
            }, 10000, 200);
            // A cache left by an older build, which this build's worker must replace.
            await page.evaluate(() => caches.open("gamepack-0000older0000build").then((c) =>
                c.put("index.html", new Response("an older page"))));
            await page.goto(site + "index.html?offline&seed=5&pack=gamepack&scene=words2",
                {waitUntil: "load"});
            await until("the page is ready", () => page.evaluate(() =>
                window.gamepackReady === true), 60000, 200);

            const app = await page.gpCdp.send("Page.getAppManifest");
            const m = JSON.parse(app.data || "{}");
            check(app.errors.length === 0 && !!app.data, "the manifest parses (" +
                JSON.stringify(app.errors) + ")");
            const icons = m.icons || [];
            for (const icon of icons) {
                const bytes = await page.evaluate(async (src) => {
                    const r = await fetch(src);
                    return r.ok ? Array.from(new Uint8Array(await r.arrayBuffer())) : [];
                }, icon.src);
                const size = pngSize(bytes);
                check(size && icon.sizes === size[0] + "x" + size[1],
                    "icon " + icon.src + " is a " + icon.sizes + " PNG (" + size + ")");
            }
            const has = (px, purpose) => icons.some((i) => i.sizes === px &&
                (i.purpose || "any").split(" ").includes(purpose));
            check(m.name === "gamepack" && !!m.short_name && !!m.start_url &&
                m.display === "standalone" && m.orientation === "portrait" &&
                !!m.theme_color && !!m.background_color,
            "the manifest names the app, its start page, standalone display, portrait and " +
                "its colours");
            check(has("192x192", "any") && has("512x512", "any") && has("192x192", "maskable") &&
                has("512x512", "maskable"), "icons at 192 and 512, plain and maskable");

            const control = await until("the service worker controls the page", () =>
                page.evaluate(async () => {
                    const reg = await navigator.serviceWorker.ready;
                    const c = navigator.serviceWorker.controller;
                    return c && reg.active ? {script: c.scriptURL, scope: reg.scope} : null;
                }), 120000, 500);
            check(control.script === site + "sw.js" && control.scope === site,
                "the service worker is registered and controls the page (" + control.script +
                ")");
            const cached = await page.evaluate(async () => {
                const names = (await caches.keys()).filter((n) => n.startsWith("gamepack-"));
                const keys = names.length ? await (await caches.open(names[0])).keys() : [];
                return {names, files: keys.map((k) => new URL(k.url).pathname)};
            });
            check(cached.names.length === 1 &&
                cached.names[0] !== "gamepack-0000older0000build" &&
                ["/index.html", "/gamepack.wasm",
                "/gamepack.data", "/gamepack.js", "/assets/pictures/words_01.png",
                "/assets/pictures/spot_01.png"].every((f) => cached.files.includes(f)),
            "one cache, this build's (" + cached.names.join(", ") + "; the older build's is " +
                "gone), with the page, the program, its data and the level pictures");

            server.kill();
            await page.gpCdp.send("Network.emulateNetworkConditions", {offline: true,
                latency: 0, downloadThroughput: -1, uploadThroughput: -1});
            const gone = await poll(() => page.evaluate(async (url) => {
                try {
                    await fetch(url, {cache: "no-store"});
                    return false;
                } catch (e) {
                    return true;
                }
            }, site + "not-kept.txt"), 10000, 200);
            check(gone, "the network is gone: a file the cache does not keep cannot be fetched");
            await page.goto(site + "index.html?offline&seed=5&pack=gamepack&scene=words1",
                {waitUntil: "load"});
            await until("the page is ready without a network", () => page.evaluate(() =>
                window.gamepackReady === true), 60000, 200);
            const pictured = await poll(async () => {
                const now = await dump(page);
                return now.objects.some((o) => o.activeInHierarchy && o.components.some((c) =>
                    c.type === "Image" && c.fields.sprite === "words_01.png"));
            }, 30000, 300);
            check(pictured, "without a network the words level shows its picture");
            const swaps = await playWords(page);
            const d = await poll(async () => {
                const now = await dump(page);
                return wordsWon(now) ? now : null;
            }, 20000, 300);
            check(d !== null, "without a network the words level is won (" + swaps + " drags)");
            await shot(page, "phone-offline-words.png");
            await page.close();
        } finally {
            server.kill();
        }
    }

    // ---- Phone-sized cost: figures, no assertions ----

    // Main-loop frames over `ms`: frames a second and the frame's own cost (median, p95).
    async function measure(page, ms) {
        await page.evaluate(() => {
            window.gpTiming.frames = [];
            window.gpTiming.keep = true;
        });
        const t0 = Date.now();
        await sleep(ms);
        const seconds = (Date.now() - t0) / 1000;
        const f = await page.evaluate(() => {
            window.gpTiming.keep = false;
            return window.gpTiming.frames;
        });
        const cost = f.map(([a, b]) => b - a).sort((a, b) => a - b);
        const at = (p) => cost.length ? cost[Math.min(cost.length - 1,
            Math.floor(cost.length * p))] : NaN;
        return {fps: cost.length / seconds, median: at(0.5), p95: at(0.95)};
    }

    // The first frame of a page opened in a fresh browser (nothing cached), in ms since the
    // navigation began.
    async function coldFirstFrame(rate) {
        const browser = await h.launch();
        try {
            const page = await phonePage(browser);
            await page.gpCdp.send("Emulation.setCPUThrottlingRate", {rate});
            await page.goto(h.base + "index.html?offline&mute", {waitUntil: "load"});
            return await until("the first frame", () =>
                page.evaluate(() => window.gpTiming.first), 120000, 20);
        } finally {
            await h.close(browser);
        }
    }

    // Every scene of `scenes` ([pack, name] pairs) in phone emulation with the CPU slowed 4
    // times, each said to hold 60 fps or why not.
    async function runPhoneBench(browser, scenes) {
        const coldFast = await coldFirstFrame(1);
        const coldSlow = await coldFirstFrame(4);
        console.log("phone, first frame after a cold navigation: %s ms at full speed, %s ms " +
            "with the CPU slowed 4 times   goal <= 2000 ms", coldFast.toFixed(0),
        coldSlow.toFixed(0));
        const page = await phonePage(browser);
        await page.gpCdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
        const rows = [];
        for (const [pack, name] of scenes) {
            try {
                await load(page, "?offline&mute&seed=7&pack=" + pack + "&scene=" + name);
            } catch (e) {
                console.log("phone, %s/%s: did not start (%s)", pack, name, e.message);
                continue;
            }
            await sleep(1500);
            const r = await measure(page, 3000);
            const box = await pageBox(page);
            rows.push({pack, name, ...r, pixels: box.pixels.join(" x ")});
            console.log("phone 4x, %s/%s: %s fps, frame median %s ms, p95 %s ms (drawn %s)",
                pack, name, r.fps.toFixed(1), r.median.toFixed(2), r.p95.toFixed(2),
                box.pixels.join(" x "));
        }
        // Why a scene misses frames: the same scene at full speed tells the slow CPU from the
        // browser's own drawing.
        await page.gpCdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
        for (const row of rows.filter((r) => r.fps < 57)) {
            await load(page, "?offline&mute&seed=7&pack=" + row.pack + "&scene=" + row.name);
            await sleep(1500);
            const fast = await measure(page, 3000);
            const why = fast.fps < 57 ?
                "as slow at full speed (" + fast.fps.toFixed(1) + " fps, frame " +
                    fast.median.toFixed(2) + " ms): the browser's drawing of the page " +
                    "(SwiftShader, software GL, " + row.pixels + " pixels), not the game's frame" :
                "60 fps at full speed (" + fast.fps.toFixed(1) + "); at 4x the game's frame " +
                    "(median " + row.median.toFixed(2) + " ms, p95 " + row.p95.toFixed(2) +
                    " ms) and the browser's own work each frame no longer fit the 16.7 ms slot";
            console.log("phone 4x, %s/%s below 60 fps (%s): %s", row.pack, row.name,
                row.fps.toFixed(1), why);
        }
        await page.gpCdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
        // The drawing cap's worth: the main menu drawn at the full device ratio.
        await load(page, "?offline&mute&seed=7&scene=mainmenu");
        await sleep(1000);
        const capped = await measure(page, 3000);
        await page.evaluate(() => {
            Module.gpMaxPixels = 1e9;
            window.dispatchEvent(new Event("resize"));
        });
        await sleep(1000);
        const full = await measure(page, 3000);
        const box = await pageBox(page);
        console.log("phone 4x, main menu drawn at the full ratio (%s): %s fps, frame median %s " +
            "ms; capped at 1080 x 1920 pixels: %s fps, %s ms", box.pixels.join(" x "),
        full.fps.toFixed(1), full.median.toFixed(2), capped.fps.toFixed(1),
        capped.median.toFixed(2));
        await page.close();
        return rows;
    }

    return {
        runPhoneBench,
        testPhonePipes,
        testPhoneWords,
        testPhoneWalker,
        testPhoneAnts,
        testPhoneHidden,
        testPhoneOffline,
        phonePage,
        frames,
        pageBox,
        toPage,
        worldToScreen,
        fingerDown,
        fingerMove,
        fingerUp,
        tap,
        drag,
        shot,
        rotate,
        poll,
        PORTRAIT,
        LANDSCAPE
    };
};
