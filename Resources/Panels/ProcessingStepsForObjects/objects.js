// The objects panel: the processing step and paint of the selected objects, the step to apply to them (which
// may follow the selection's step), and moving or copying the selection into the layer of that step.
// Changes go to the objects window, which pushes its new model; moving and copying push nothing, so the model
// is read again after them.
(function () {
    'use strict';

    var Panel = window.NimbrelPanel;

    var sPanel = null;

    function byID(pID) {
        return document.getElementById(pID);
    }

    function stepOf(pPart) {
        var tStep = pPart || {};
        return { group: tStep.group || '', type: tStep.type || '', colorant: tStep.colorant || '' };
    }

    function onModel(pModel) {
        if (!pModel.document || !pModel.document.valid) {
            render();
            return;
        }
        sPanel.readChoices([stepOf(pModel.change), stepOf(pModel.current)], pModel.documentID, render);
    }

    function render() {
        var tModel = sPanel.model;
        var tValid = Boolean(tModel && tModel.document && tModel.document.valid);
        byID('document').hidden = !tValid;
        if (!tValid) {
            sPanel.setStatus('No document is open.');
            return;
        }
        var tCurrent = stepOf(tModel.current);
        var tNone = 'None';
        byID('current-group').textContent = tCurrent.group === '' ? tNone : sPanel.label(tCurrent.group);
        byID('current-type').textContent = tCurrent.type === '' ? '—' : sPanel.label(tCurrent.type);
        byID('current-colorant').textContent = tCurrent.colorant === '' ? '—' : sPanel.label(tCurrent.colorant);
        var tPaint = tModel.current && typeof tModel.current.paint === 'string' ? tModel.current.paint : '';
        byID('current-paint').textContent = tPaint === '' ? '—' : tPaint;

        // The step to apply, as the window has it. Following a selection of several steps, it reads "mixed":
        // shown, but no step that could be chosen.
        var tChange = stepOf(tModel.change);
        Panel.fillChooser(byID('change-group'), sPanel.groupChoices(), tChange.group, true);
        var tTypes = sPanel.typeChoices(tChange.group);
        Panel.fillChooser(byID('change-type'), tTypes, tChange.type, true);
        byID('change-type').disabled = tChange.group === '' || tTypes.length === 0;
        var tTakesColorant = sPanel.takesColorant(tChange.group, tChange.type);
        Panel.fillChooser(byID('change-colorant'), sPanel.colorantChoices(tChange.group, tChange.type),
            tChange.colorant, true);
        byID('change-colorant-label').hidden = !tTakesColorant && tChange.colorant === '';
        byID('change-colorant').disabled = !tTakesColorant;
        byID('link').checked = tModel.linkChangeToCurrent === true;
        // Moving and copying need selected objects and a step that the definitions know; else the panel says
        // what is missing.
        var tMissing = tModel.hasSelection !== true ? 'Select the objects to move or copy.'
            : sPanel.definition(tChange.group, tChange.type) === null ? 'Choose the step to apply.' : '';
        byID('set').disabled = tMissing !== '';
        byID('copy-and-set').disabled = tMissing !== '';
        byID('apply-hint').textContent = tMissing;
        byID('apply-hint').hidden = tMissing === '';
    }

    // The window pushes the changed model; a refused change shows the model as it was.
    function change(pChange, pParameters) {
        byID('done').textContent = '';
        sPanel.changeModel(pChange, pParameters).fail(render);
    }

    function apply(pAction, pDoneText) {
        byID('done').textContent = '';
        sPanel.call(window.nimbrel.dialog.doAction({ dialogID: sPanel.dialogID, action: pAction, parameters: {} }),
            function (pResult) {
                // The window refuses without a message of its own when there is nothing to move.
                if (pResult && Array.isArray(pResult.messages) && pResult.messages.length > 0) {
                    return false;
                }
                sPanel.showFailure({ messages: [{ severity: 'error',
                    description: 'Nothing was moved: select the objects and choose the step to apply.' }] });
                return true;
            })
            .done(function () {
                byID('done').textContent = pDoneText;
            })
            .always(function () { sPanel.readModel(); });
    }

    function start() {
        sPanel = new Panel.Panel({
            extensionID: 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects', onModel: onModel
        });
        byID('change-group').addEventListener('change', function () {
            change('setChangeGroup', { group: byID('change-group').value });
        });
        byID('change-type').addEventListener('change', function () {
            change('setChangeType', { type: byID('change-type').value });
        });
        byID('change-colorant').addEventListener('change', function () {
            change('setChangeColorant', { colorant: byID('change-colorant').value });
        });
        // A chooser left alone while it had the keyboard shows the model again when it loses it.
        ['change-group', 'change-type', 'change-colorant'].forEach(function (pID) {
            byID(pID).addEventListener('blur', function () {
                if (sPanel.model) {
                    render();
                }
            });
        });
        byID('link').addEventListener('change', function () {
            change('setLinkChangeToCurrent', { link: byID('link').checked });
        });
        byID('set').addEventListener('click', function () {
            apply('set', 'The selected objects are in the step\'s layer.');
        });
        byID('copy-and-set').addEventListener('click', function () {
            apply('copyAndSet', 'Copies of the selected objects are in the step\'s layer.');
        });
        sPanel.start();
    }

    start();
}());
