// The page on a phone: Chromium's phone emulation (390 x 844 CSS pixels at device scale 3,
// touch, a phone's user agent) and fingers through the DevTools protocol's touch events.
// Used by web-test.js, which passes its helpers (checks, page loading, the dump).
'use strict';
const fs = require('fs');
const path = require('path');
const {spawn} = require('child_process');

const SCREEN_W = 1080;
const SCREEN_H = 1920;
const PHONE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like ' +
    'Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';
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
    void fs;
    void spawn;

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
        await until(n + ' frames', async () => (await frameCount(page)) >= start + n, 30000, 10);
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
        const camObj = d.objects.find((o) => o.tag === 'MainCamera' && o.activeInHierarchy);
        const cam = camObj.components.find((c) => c.type === 'Camera').fields;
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
            'Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(page)});
    }
    async function fingerMove(page, id, p) {
        page.gpFingers.set(id, p);
        await page.gpCdp.send(
            'Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: points(page)});
    }
    async function fingerUp(page, id) {
        const p = page.gpFingers.get(id);
        page.gpFingers.delete(id);
        await page.gpCdp.send('Input.dispatchTouchEvent', {
            type: 'touchEnd',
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
        await until('the canvas follows the turn', async () => {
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
        const key = (x, y) => x + ',' + y;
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
            if (!o.activeInHierarchy || o.path.startsWith('templates/')) continue;
            const c = o.components.find((k) => k.type === 'piece');
            if (c)
                cells[Math.round(o.position[0]) + ',' + Math.round(o.position[1])] =
                    [...c.fields.values];
        }
        return cells;
    }

    async function testPhonePipes(browser) {
        console.log(
            'phone, tap game: the 4 x 4 pipe board won by taps, turned to landscape ' +
            'and back on the way');
        const page = await phonePage(browser);
        await load(page, '?offline&seed=11&scene=4x4');
        let d = await until('the board is dealt', async () => {
            const now = await dump(page);
            return component(now, 'GameManager') && Object.keys(pipeCells(now)).length ? now : null;
        }, 30000, 200);
        const gm = component(d, 'GameManager').fields;
        const w = gm.puzzle.width;
        const hgt = gm.puzzle.height;
        const cells = pipeCells(d);
        const taps = solvePipes(cells, w, hgt);
        if (!taps) fatal('the dealt board has no solution');
        if (Object.values(taps).every((n) => n === 0)) taps['0,0'] = 4;
        let box = await pageBox(page);
        check(
            box.width === PORTRAIT.width && box.height === PORTRAIT.height,
            'portrait: the canvas fills the phone\'s screen (' + box.width + ' x ' + box.height +
                ' CSS pixels)');
        check(
            box.pixels[0] * box.pixels[1] <= 1080 * 1920 + 4000 && box.pixels[0] > 390 * 2,
            'portrait: drawn sharp, at most the capped size (' + box.pixels.join(' x ') + ')');
        await shot(page, 'phone-pipe-portrait.png');

        const order = [];
        for (let turn = 0; turn < 4; ++turn)
            for (let y = 0; y < hgt; ++y)
                for (let x = 0; x < w; ++x)
                    if (taps[x + ',' + y] > turn) order.push([x, y]);
        const half = Math.floor(order.length / 2);
        let first = true;
        for (let i = 0; i < order.length; ++i) {
            if (i === half) {
                const before = await dump(page);
                await rotate(page, LANDSCAPE);
                box = await pageBox(page);
                const after = await dump(page);
                check(
                    after.scene.name === '4x4' && after.frame > before.frame &&
                        JSON.stringify(pipeCells(after)) === JSON.stringify(pipeCells(before)),
                    'landscape: the same board, turned as it was (frame ' + before.frame + ' -> ' +
                        after.frame + ')');
                check(
                    box.width === LANDSCAPE.width && box.height === LANDSCAPE.height &&
                        Math.abs(box.pixels[0] / box.pixels[1] - box.width / box.height) < 0.01,
                    'landscape: the canvas fills the turned screen (' + box.width + ' x ' +
                        box.height + ', drawn ' + box.pixels.join(' x ') + ')');
                await shot(page, 'phone-pipe-landscape.png');
            }
            const [x, y] = order[i];
            const s = worldToScreen(d, x, y);
            const was = first ? pipeCells(await dump(page))[x + ',' + y] : null;
            await tap(page, box, s.x, s.y);
            await frames(page, 40);
            if (first) {
                first = false;
                const now = pipeCells(await dump(page))[x + ',' + y];
                check(
                    JSON.stringify(now) === JSON.stringify(turned(was, 1)),
                    'one tap turns the piece one quarter, no second press from an emulated ' +
                        'mouse (' + was.join('') + ' -> ' + now.join('') + ')');
            }
        }
        await rotate(page, PORTRAIT);
        box = await pageBox(page);
        check(
            box.width === PORTRAIT.width && box.height === PORTRAIT.height,
            'back to portrait: the canvas fills the screen again');
        d = (await poll(async () => {
                const now = await dump(page);
                const g = component(now, 'GameManager');
                return g && g.fields.isWin ? now : null;
            }, 15000)) || (await dump(page));
        check(
            component(d, 'GameManager').fields.isWin === true,
            'the board is won by taps alone (' + order.length + ' taps)');
        d = (await poll(async () => {
                const now = await dump(page);
                return now.store['4x4'] === '1' ? now : null;
            }, 10000)) || (await dump(page));
        check(d.store['4x4'] === '1', 'the win count is stored (' + d.store['4x4'] + ')');
        await sleep(3500);  // the win panel comes up after the win
        await shot(page, 'phone-pipe-won.png');
        await page.close();
    }

    // ---- A drag game: a word grid level, tiles dragged onto tiles until every letter fits ----

    function wordBoard(d) {
        const board = component(d, 'j8i1');
        if (!board) return null;
        const tiles = [];
        for (const o of d.objects) {
            if (!o.activeInHierarchy || !o.components.some((c) => c.type === 'box8')) continue;
            const text = d.objects.find(
                (t) =>
                    t.path.startsWith(o.path + '/') && t.components.some((c) => c.type === 'Text'));
            const letter = text ? text.components.find((c) => c.type === 'Text').fields.text : '';
            tiles.push({path: o.path, at: o.position, letter: letter.toUpperCase()});
        }
        return {fields: board.fields, tiles};
    }
    const near = (a, b) => Math.abs(a[0] - b[0]) < 0.05 && Math.abs(a[1] - b[1]) < 0.05;

    async function testPhoneWords(browser) {
        console.log('phone, drag game: a word level won by dragging tiles');
        const page = await phonePage(browser);
        await load(page, '?offline&seed=5&pack=gamepack&scene=words1');
        await until('the tiles are up', async () => {
            const d = await dump(page);
            const wb = wordBoard(d);
            return wb && wb.fields.chkString.length &&
                wb.tiles.length === wb.fields.chkString.length;
        }, 40000, 300);
        await sleep(1500);  // the last tile's arrival
        let box = await pageBox(page);
        await shot(page, 'phone-words-portrait.png');
        let swaps = 0;
        for (let round = 0; round < 60; ++round) {
            const d = await dump(page);
            const wb = wordBoard(d);
            if (component(d, 'j8i1').fields.k === wb.fields.chkString.length) break;
            const want = wb.fields.chkString;
            const cells = wb.fields.helpChkPos;
            const at = (i) => wb.tiles.find((t) => near(t.at, cells[i]));
            let move = null;
            for (let i = 0; i < want.length && !move; ++i) {
                const here = at(i);
                if (!here || here.letter === want[i]) continue;
                for (let j = 0; j < want.length; ++j) {
                    const there = at(j);
                    if (j !== i && there && there.letter === want[i] && there.letter !== want[j]) {
                        move = {from: there, to: here};
                        break;
                    }
                }
            }
            if (!move) break;
            const from = worldToScreen(d, move.from.at[0], move.from.at[1]);
            const to = worldToScreen(d, move.to.at[0], move.to.at[1]);
            await drag(page, box, from, to);
            ++swaps;
            await sleep(700);  // the swap's tweens and the check after them
        }
        let d = await poll(async () => {
            const now = await dump(page);
            const wb = wordBoard(now);
            return wb && component(now, 'j8i1').fields.k === wb.fields.chkString.length ? now :
                                                                                          null;
        }, 10000);
        const wb = d ? wordBoard(d) : wordBoard(await dump(page));
        check(
            d !== null,
            'every letter is in place after ' + swaps + ' drags (' + wb.fields.chkString.join('') +
                ')');
        d = await poll(async () => {
            const now = await dump(page);
            return now.objects.some((o) => /winPan/.test(o.path) && o.activeInHierarchy) ? now :
                                                                                           null;
        }, 20000, 300);
        check(d !== null, 'the word level\'s win panel shows');
        await shot(page, 'phone-words-won.png');
        await page.close();
    }

    return {
        testPhonePipes,
        testPhoneWords,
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
