// Runs the generated panel-side script under node as a panel page would: a fake runtime page object
// (window.__adobe_cep__) and jQuery's $.Deferred. The script comes from the generator program named by
// NIMBREL_SCRIPT_GENERATOR; jQuery from NIMBREL_JQUERY (Debian's libjs-jquery by default).
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const test = require('node:test');
const vm = require('node:vm');

const generator = process.env.NIMBREL_SCRIPT_GENERATOR;
const jqueryFile = process.env.NIMBREL_JQUERY || '/usr/share/javascript/jquery/jquery.js';
const apiExtensionID = 'com.nimbrel.illustrator.NimbrelFixture.api';

function script(mode) {
    assert.ok(generator, 'NIMBREL_SCRIPT_GENERATOR names the generator program');
    return execFileSync(generator, [mode], { encoding: 'utf8' });
}

// jQuery wants a document to look at while it loads; a stand-in that answers everything will do, since only
// $.Deferred is used.
function loadJQuery() {
    const anything = () => new Proxy(function () {}, {
        get: (target, name) => {
            if (name === Symbol.toPrimitive) return () => '';
            if (name === 'nodeType') return 9; // a document
            return anything();
        },
        apply: () => anything(),
        construct: () => anything(),
        set: () => true,
    });
    const module = { exports: {} };
    const source = fs.readFileSync(jqueryFile, 'utf8');
    vm.runInThisContext('(function(module, exports) {' + source + '\n})')(module, module.exports);
    return module.exports({
        document: anything(), navigator: anything(), location: anything(), setTimeout,
        addEventListener() {}, removeEventListener() {},
    });
}
const $ = loadJQuery();

// One panel page with the script evaluated in it. `sent` holds the call events the page dispatched.
function page(text) {
    const listeners = {};
    const sent = [];
    const window = {
        crypto: globalThis.crypto,
        __adobe_cep__: {
            addEventListener(type, listener) { (listeners[type] = listeners[type] || []).push(listener); },
            dispatchEvent(event) { sent.push(event); },
        },
    };
    window.window = window;
    window.$ = $;
    vm.runInContext(text, vm.createContext(window));
    return {
        window, sent,
        nimbrel: window.nimbrel,
        // Delivers a result event to every listener of the page, as the runtime does.
        answer(callID, data) {
            for (const listener of listeners['com.nimbrel.csxs.events.callAPIFunctionResult'] || [])
                listener({ type: 'com.nimbrel.csxs.events.callAPIFunctionResult', appId: callID, data });
        },
        call(index) { return JSON.parse(sent[index].data); },
    };
}

function methods(object) {
    return Object.getOwnPropertyNames(Object.getPrototypeOf(object)).filter((name) => name !== 'constructor').sort();
}

test('every panel function gets its generic, no-parameter and positional script functions', () => {
    const { nimbrel } = page(script('documented'));
    assert.deepEqual(methods(nimbrel.document), [
        'find', 'find1A', 'find1B', 'getColorants', 'getColorants1A', 'getColorants2A', 'list', 'list0', 'list1A',
        'status', 'status0']);
    assert.deepEqual(methods(nimbrel.logging), []);
    assert.deepEqual(methods(nimbrel.logging.trace), ['log', 'log3A']);
    assert.equal(nimbrel.logging.trace.mParent, nimbrel);
    assert.equal(nimbrel.document.mParent, nimbrel);
});

test('calls go to the API extension with a page token and a counter in the call ID', () => {
    const first = page(script('plain'));
    first.nimbrel.document.status0();
    first.nimbrel.document.list({ filter: 'x' });
    assert.equal(first.sent.length, 2);
    const event = first.sent[0];
    assert.equal(event.type, 'com.nimbrel.csxs.events.callAPIFunction');
    assert.equal(event.scope, 'APPLICATION');
    assert.equal(event.appId, 'ILST');
    assert.equal(event.extensionID, apiExtensionID);
    assert.equal(typeof event.data, 'string');
    const callIDs = [first.call(0).callID, first.call(1).callID];
    assert.deepEqual(first.call(0), { function: 'document.status', callID: callIDs[0], parameters: {} });
    assert.deepEqual(first.call(1), { function: 'document.list', callID: callIDs[1], parameters: { filter: 'x' } });
    const [, token, counter] = /^document\.status_([0-9a-f]{16})_(\d+)$/.exec(callIDs[0]);
    assert.equal(counter, '1');
    assert.match(callIDs[1], new RegExp('^document\\.list_' + token + '_2$'));

    // Another page counts from 1 as well, under a token of its own.
    const second = page(script('plain'));
    second.nimbrel.document.status0();
    const [, otherToken, otherCounter] = /^document\.status_([0-9a-f]{16})_(\d+)$/.exec(second.call(0).callID);
    assert.equal(otherCounter, '1');
    assert.notEqual(otherToken, token);
});

test('positional functions send no key for an undefined argument and null for null', () => {
    const { nimbrel, call } = page(script('plain'));
    nimbrel.document.getColorants2A('doc');
    nimbrel.document.getColorants2A('doc', null);
    nimbrel.document.find1B(3);
    nimbrel.document.list1A();
    nimbrel.logging.trace.log3A('com.nimbrel.test', 'info', 'hello');
    assert.deepEqual(call(0).parameters, { documentID: 'doc' });
    assert.deepEqual(call(1).parameters, { documentID: 'doc', filter: null });
    assert.deepEqual(call(2).parameters, { index: 3 });
    assert.deepEqual(call(3).parameters, {});
    assert.deepEqual(call(4), {
        function: 'logging.trace.log', callID: call(4).callID,
        parameters: { context: 'com.nimbrel.test', level: 'info', message: 'hello' } });
});

test('results settle only their own call: resolved, or rejected when they carry "error"', () => {
    const left = page(script('plain'));
    const right = page(script('plain'));
    const settled = (deferred) => {
        let value;
        // Copied into this realm: objects made inside the page have the page's prototypes.
        deferred.always((result) => { value = JSON.parse(JSON.stringify(result)); });
        return () => ({ state: deferred.state(), value });
    };
    const ok = settled(left.nimbrel.document.status0());
    const failed = settled(left.nimbrel.document.status0());
    const parsed = settled(left.nimbrel.document.status0());
    const garbled = settled(left.nimbrel.document.status0());
    const waiting = settled(right.nimbrel.document.status0());
    const ids = [0, 1, 2, 3].map((index) => left.call(index).callID);

    left.answer('document.status_unknown_1', '{"success":true}');
    left.answer(ids[0], '{"state":"fine","success":true}');
    left.answer(ids[1], '{"error":"Execution Failure","success":false}');
    left.answer(ids[2], { error: 'already parsed', success: false });
    left.answer(ids[3], 'not JSON');
    // The right page's call has the same function and counter; the left page's results leave it alone.
    right.answer(ids[0], '{"success":true}');
    assert.deepEqual(ok(), { state: 'resolved', value: { state: 'fine', success: true } });
    assert.deepEqual(failed(), { state: 'rejected', value: { error: 'Execution Failure', success: false } });
    assert.deepEqual(parsed(), { state: 'rejected', value: { error: 'already parsed', success: false } });
    assert.deepEqual(garbled(), { state: 'rejected', value: 'host call failed' });
    assert.equal(waiting().state, 'pending');

    // A second result for a settled call finds nothing to settle.
    left.answer(ids[0], '{"error":"late","success":false}');
    assert.equal(ok().state, 'resolved');
    right.answer(right.call(0).callID, '{"success":true}');
    assert.equal(waiting().state, 'resolved');
});

test('without documentation the script has no documentation comments', () => {
    const plain = script('plain');
    assert.equal(plain.includes('/**'), false);
    assert.equal(script('documented').includes('/**'), true);
});

test('names that are not script identifiers never reach the script', () => {
    const { nimbrel } = page(script('hostile'));
    assert.deepEqual(Object.keys(nimbrel).sort(), ['a', 'document']);
    assert.deepEqual(methods(nimbrel.document), ['positional', 'positional1A', 'wide', 'wide10A']);
    assert.deepEqual(methods(nimbrel.a.b), ['g', 'g0']);
    assert.equal(nimbrel.a_b, undefined);
});
