// On the real plug-in through hostsim --serve: the layer panel and the objects panel open at once, each with
// its own model and its own call results, although every result reaches both pages.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

// The dialog ID of a panel's window, as the plug-in pushed it.
async function dialogID(host, which) {
    const line = await host.step({ call: 'dialog.getModel', parameters: { dialogID: '${dialogID:' + which + '}' } });
    return line.parameters.dialogID;
}

describe('two panels on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }, { selectArt: ['logo mark'] }]);
    let host;
    let layers;
    let objects;

    before(async () => {
        host = session.host;
        [layers, objects] = await Promise.all([
            harness.openPage(session.browser, host.pages[kLayersPanel]),
            harness.openPage(session.browser, host.pages[kObjectsPanel]),
        ]);
        await layers.page.waitForSelector('.layer');
        await objects.page.locator('#current-paint', { hasText: 'Black' }).waitFor();
    });

    test('each panel shows the model pushed to it', async () => {
        assert.equal(await layers.page.locator('.layer').count(), host.lines[1].layers.length);
        assert.equal(await objects.page.locator('#current-group').textContent(), 'None');
        await harness.screenshot(layers.page, 'host-two-panels-layers');
        await harness.screenshot(objects.page, 'host-two-panels-objects');
    });

    test('each panel gets its own call results', async () => {
        const [layersID, objectsID] = [await dialogID(host, 'layers'), await dialogID(host, 'objects')];
        assert.notEqual(layersID, objectsID);
        const [fromLayers, fromObjects] = await Promise.all([
            harness.readModels(layers.page, layersID, 5),
            harness.readModels(objects.page, objectsID, 5),
        ]);
        const count = host.lines[1].layers.length;
        assert.ok(fromLayers.every((model) => Array.isArray(model.layers) && model.layers.length === count));
        assert.ok(fromObjects.every((model) => model.current && !('layers' in model)));
        assert.deepEqual(layers.troubles, []);
        assert.deepEqual(objects.troubles, []);
    });
});
