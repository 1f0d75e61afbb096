(function() {
	var sOutstandingCalls = {};
	var sCountCalls = 1;
	// A random token of this page in every call ID: results reach every page, and each takes only its own.
	var sPageToken = (function() {
		var tWords = [0, 0];
		if (window.crypto && window.crypto.getRandomValues) {
			tWords = window.crypto.getRandomValues(new Uint32Array(2));
		} else {
			tWords = [Math.floor(Math.random() * 4294967296), Math.floor(Math.random() * 4294967296)];
		}
		return ('00000000' + tWords[0].toString(16)).slice(-8) + ('00000000' + tWords[1].toString(16)).slice(-8);
	}());

	function failCall(pCall, pCallID, pReason, pError) {
		if (pCall.rejectCallback) {
			pCall.rejectCallback(pReason);
		} else if (window.nimbrel && window.nimbrel.logging && window.nimbrel.logging.trace) {
			window.nimbrel.logging.trace.log3A('com.nimbrel.aiplugincore.extender', 'error', 'Executing ' + pCallID + ' failed: ' + pError);
		}
	}

	window.__adobe_cep__.addEventListener('com.nimbrel.csxs.events.callAPIFunctionResult', function(pEvent) {
		if (!pEvent || !Object.prototype.hasOwnProperty.call(sOutstandingCalls, pEvent.appId)) {
			return;
		}
		var tCallID = pEvent.appId;
		var tCall = sOutstandingCalls[tCallID];
		try {
			// The result arrives as JSON text; text that does not parse is a failed call.
			var tResult = pEvent.data;
			if (typeof tResult === 'string') {
				try {
					tResult = JSON.parse(tResult);
				} catch (pError) {
					tResult = undefined;
				}
			}
			if (tResult !== null && typeof tResult === 'object' && tResult.error !== undefined) {
				failCall(tCall, tCallID, tResult, tResult.error);
			} else if (tResult !== undefined && tCall.resolveCallback) {
				tCall.resolveCallback(tResult);
			} else {
				failCall(tCall, tCallID, 'host call failed', 'host call failed');
			}
		} finally {
			delete sOutstandingCalls[tCallID];
		}
	});

	function callFunction(pCallID, pFunctionName, pAPIData) {
		return $.Deferred(function(pDeferred) {
			sOutstandingCalls[pCallID] = {
				resolveCallback: pDeferred.resolve,
				rejectCallback: pDeferred.reject,
				functionName: pFunctionName
			};
			window.__adobe_cep__.dispatchEvent({
				type: 'com.nimbrel.csxs.events.callAPIFunction',
				scope: 'APPLICATION',
				appId: 'ILST',
				extensionID: 'com.nimbrel.illustrator.NimbrelFixture.api',
				data: JSON.stringify(pAPIData)
			});
		});
	}

function nimbrel_aiplugin_document(pParent) {this.mParent = pParent;};
function nimbrel_aiplugin_logging(pParent) {this.mParent = pParent;};
function nimbrel_aiplugin_logging_trace(pParent) {this.mParent = pParent;};

/**
 *	Find by name or by index
 *	@param	parameters	(object, required) this object must contain all relevant parameters for this (generic) function call
 *			possible keys:
 *			- index	(integer, required) --No Documentation --
 *			- name	(string, required) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.find = function(parameters) {
	var callID = 'document.find_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.find',
		'callID': callID,
		'parameters': parameters
	};

	return callFunction(callID, 'document.find', callData);
}
/**
 *	Find by name or by index
 *
 *	@param	name	(string, required) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.find1A = function(name) {
	var _wrapperCallID = 'document.find_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (name !== undefined) {
		_wrapperParameters['name'] = name;
	}
	var _wrapperCallData = {
		'function': 'document.find',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'document.find', _wrapperCallData);
}
/**
 *	Find by name or by index
 *
 *	@param	index	(integer, required) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.find1B = function(index) {
	var _wrapperCallID = 'document.find_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (index !== undefined) {
		_wrapperParameters['index'] = index;
	}
	var _wrapperCallData = {
		'function': 'document.find',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'document.find', _wrapperCallData);
}
/**
 *	
 *	Get the colorants of the specified document.
 *	Ends * / early?
 *	
 *	@param	parameters	(object, required) this object must contain all relevant parameters for this (generic) function call
 *			possible keys:
 *			- documentID	(string, required) --No Documentation --
 *			- filter	(string, optional) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.getColorants = function(parameters) {
	var callID = 'document.getColorants_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.getColorants',
		'callID': callID,
		'parameters': parameters
	};

	return callFunction(callID, 'document.getColorants', callData);
}
/**
 *	
 *	Get the colorants of the specified document.
 *	Ends * / early?
 *	
 *
 *	@param	documentID	(string, required) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.getColorants1A = function(documentID) {
	var _wrapperCallID = 'document.getColorants_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (documentID !== undefined) {
		_wrapperParameters['documentID'] = documentID;
	}
	var _wrapperCallData = {
		'function': 'document.getColorants',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'document.getColorants', _wrapperCallData);
}
/**
 *	
 *	Get the colorants of the specified document.
 *	Ends * / early?
 *	
 *
 *	@param	documentID	(string, required) --No Documentation --
 *	@param	filter	(string, optional) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.getColorants2A = function(documentID, filter) {
	var _wrapperCallID = 'document.getColorants_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (documentID !== undefined) {
		_wrapperParameters['documentID'] = documentID;
	}
	if (filter !== undefined) {
		_wrapperParameters['filter'] = filter;
	}
	var _wrapperCallData = {
		'function': 'document.getColorants',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'document.getColorants', _wrapperCallData);
}
/**
 *	List what matches
 *	@param	parameters	(object, required) this object must contain all relevant parameters for this (generic) function call
 *			possible keys:
 *			- filter	(string, optional) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.list = function(parameters) {
	var callID = 'document.list_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.list',
		'callID': callID,
		'parameters': parameters
	};

	return callFunction(callID, 'document.list', callData);
}
/**
 *	List what matches
 */
nimbrel_aiplugin_document.prototype.list0 = function() {
	var callID = 'document.list_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.list',
		'callID': callID,
		'parameters': {}
	};

	return callFunction(callID, 'document.list', callData);
}
/**
 *	List what matches
 *
 *	@param	filter	(string, optional) --No Documentation --
 */
nimbrel_aiplugin_document.prototype.list1A = function(filter) {
	var _wrapperCallID = 'document.list_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (filter !== undefined) {
		_wrapperParameters['filter'] = filter;
	}
	var _wrapperCallData = {
		'function': 'document.list',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'document.list', _wrapperCallData);
}
/**
 *	
 *	The status
 *	
 *	@param	parameters	(object, required) empty object
 */
nimbrel_aiplugin_document.prototype.status = function(parameters) {
	var callID = 'document.status_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.status',
		'callID': callID,
		'parameters': parameters
	};

	return callFunction(callID, 'document.status', callData);
}
/**
 *	
 *	The status
 *	
 */
nimbrel_aiplugin_document.prototype.status0 = function() {
	var callID = 'document.status_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'document.status',
		'callID': callID,
		'parameters': {}
	};

	return callFunction(callID, 'document.status', callData);
}
/**
 *	
 *	Add a tracing message
 *	
 *	@param	parameters	(object, required) this object must contain all relevant parameters for this (generic) function call
 *			possible keys:
 *			- context	(string, required) --No Documentation --
 *			- level	(string, required) --No Documentation --
 *			- message	(string, required) --No Documentation --
 */
nimbrel_aiplugin_logging_trace.prototype.log = function(parameters) {
	var callID = 'logging.trace.log_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var callData = {
		'function': 'logging.trace.log',
		'callID': callID,
		'parameters': parameters
	};

	return callFunction(callID, 'logging.trace.log', callData);
}
/**
 *	
 *	Add a tracing message
 *	
 *
 *	@param	context	(string, required) --No Documentation --
 *	@param	level	(string, required) --No Documentation --
 *	@param	message	(string, required) --No Documentation --
 */
nimbrel_aiplugin_logging_trace.prototype.log3A = function(context, level, message) {
	var _wrapperCallID = 'logging.trace.log_' + sPageToken + '_' + Number(sCountCalls++).toString();
	var _wrapperParameters = {};
	if (context !== undefined) {
		_wrapperParameters['context'] = context;
	}
	if (level !== undefined) {
		_wrapperParameters['level'] = level;
	}
	if (message !== undefined) {
		_wrapperParameters['message'] = message;
	}
	var _wrapperCallData = {
		'function': 'logging.trace.log',
		'callID': _wrapperCallID,
		'parameters': _wrapperParameters
	};

	return callFunction(_wrapperCallID, 'logging.trace.log', _wrapperCallData);
}

	if (window.nimbrel === undefined) {
		function nimbrel_aiplugin_defer() {};
		window.nimbrel = new nimbrel_aiplugin_defer();
	}
window.nimbrel.document = new nimbrel_aiplugin_document(window.nimbrel);
window.nimbrel.logging = new nimbrel_aiplugin_logging(window.nimbrel);
window.nimbrel.logging.trace = new nimbrel_aiplugin_logging_trace(window.nimbrel);

}());
//# sourceURL=Generated/Nimbrel/JavaScriptWrapper.js
