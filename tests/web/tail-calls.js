// Checks the browser build's objects for tail calls that pass the address of a stack frame the
// caller has already popped: Debian's clang 14 makes them when a call in tail position passes an
// aggregate by value (it copies the argument into its own frame, moves the stack pointer back,
// then hands the copy's address to the tail call, so the callee's own frame overwrites it). The
// build compiles with -fno-optimize-sibling-calls (cmake/web_deps.cmake); this keeps a change of
// flags or compiler from bringing the fault back unnoticed. The build runs it after linking.
//
//   node tests/web/tail-calls.js LLVM_OBJDUMP DIR...   every *.o below each DIR; exit 1 on a find
//   node tests/web/tail-calls.js --self-test          the pattern finder on hand-written functions
"use strict";
const fs = require("fs");
const path = require("path");
const {execFileSync} = require("child_process");

// The instructions of one function as "op arg" strings, from llvm-objdump -d lines
// ("   17b1: 23 80 80 80 80 00 \tglobal.get\t0").
function instructions(lines) {
    const out = [];
    for (const line of lines) {
        const tab = line.indexOf("\t");
        if (tab < 0) continue;
        const text = line.slice(tab + 1).split("#")[0].split(/\s+/).filter(Boolean).join(" ");
        if (text) out.push(text);
    }
    return out;
}

// True when the function moves the stack pointer (global 0) back and then, in the same straight
// run of instructions, passes an address made from its frame to a tail call. Loads from the frame
// in that run are values, not addresses, and are left alone.
const BREAKS = new Set(["end", "return", "br", "br_if", "br_table", "block", "loop", "if", "else"]);
function popsThenPasses(ins) {
    let frame = null;
    for (let k = 0; k + 4 < ins.length; ++k) {
        if (ins[k] === "global.get 0" && ins[k + 1].startsWith("i32.const ") &&
            ins[k + 2] === "i32.sub" && ins[k + 3].startsWith("local.tee ") &&
            ins[k + 4] === "global.set 0") {
            frame = ins[k + 3].split(" ")[1];
            break;
        }
    }
    if (frame === null) return false;
    let popped = -1;
    for (let k = 0; k < ins.length; ++k) {
        const op = ins[k].split(" ")[0];
        if (BREAKS.has(op)) popped = -1;
        else if (ins[k] === "global.set 0" && k > 4) popped = k;
        else if (op.startsWith("return_call") && popped >= 0) {
            for (let j = popped + 1; j < k; ++j)
                if (ins[j] === "local.get " + frame && !/\.load/.test(ins[j + 1] || ""))
                    return true;
        }
    }
    return false;
}

// The functions of one disassembly that show the fault, by name.
function faulty(disassembly) {
    const found = [];
    for (const part of disassembly.split(/\n(?=[0-9a-f]{8} <)/)) {
        const head = /^[0-9a-f]{8} <(.*)>:/.exec(part);
        if (head && popsThenPasses(instructions(part.split("\n").slice(1)))) found.push(head[1]);
    }
    return found;
}

function objects(dir) {
    const out = [];
    for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) out.push(...objects(p));
        else if (e.name.endsWith(".o")) out.push(p);
    }
    return out;
}

function selfTest() {
    const fn = (body) => "000017ad <f>:\n" + body.map((i) => "    17b1: 00 \t" + i).join("\n");
    const prologue = ["global.get\t0", "i32.const\t32", "i32.sub", "local.tee\t3", "global.set\t0"];
    const pop = ["local.get\t3", "i32.const\t32", "i32.add", "global.set\t0"];
    const cases = [
        // The clang 14 pattern: copies in the frame, frame popped, the copies' addresses passed.
        [[...prologue, ...pop, "local.get\t0", "local.get\t3", "i32.const\t16", "i32.add",
            "local.get\t3", "return_call\t22", "end"], true],
        // A plain call before the pop is fine, and so is a tail call that passes no frame address.
        [[...prologue, "local.get\t3", "call\t22", ...pop, "local.get\t0", "return_call\t23",
            "end"], false],
        // A value loaded from the frame after the pop is passed, not an address.
        [[...prologue, ...pop, "local.get\t3", "i32.load\t8", "return_call\t22", "end"], false],
        // The pop on another path (before a return) does not reach the tail call.
        [[...prologue, "block", ...pop, "return", "end", "local.get\t3", "i32.const\t8",
            "i32.add", "return_call_indirect\t0", "end"], false],
        // No frame at all.
        [["local.get\t0", "return_call\t22", "end"], false],
    ];
    let bad = 0;
    cases.forEach(([body, want], i) => {
        const got = faulty(fn(body)).length > 0;
        if (got !== want) {
            console.log("tail-calls: self-test case %d: found %s, expected %s", i, got, want);
            bad++;
        }
    });
    console.log("tail-calls: self-test %s (%d cases)", bad ? "FAILED" : "passed", cases.length);
    return bad === 0;
}

function main(argv) {
    if (argv[0] === "--self-test") return selfTest() ? 0 : 1;
    const [objdump, ...dirs] = argv;
    if (!objdump || dirs.length === 0) {
        console.error("usage: tail-calls.js LLVM_OBJDUMP DIR... | --self-test");
        return 2;
    }
    let count = 0;
    const found = [];
    for (const dir of dirs) {
        for (const o of objects(dir)) {
            count++;
            const text = execFileSync(objdump, ["-d", "--demangle", o],
                {encoding: "utf8", maxBuffer: 1 << 30});
            for (const name of faulty(text)) found.push(path.basename(o) + ": " + name);
        }
    }
    for (const f of found) console.error("tail-calls: a tail call passes a popped frame: " + f);
    if (found.length) {
        console.error("tail-calls: %d functions in %d objects; the build needs " +
            "-fno-optimize-sibling-calls (cmake/web_deps.cmake)", found.length, count);
        return 1;
    }
    console.log("tail-calls: %d objects, no tail call passes a popped frame", count);
    return 0;
}

process.exitCode = main(process.argv.slice(2));
