// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard's JSON API, as the server documents it: GET only, errors as
// {"error": "message"} with their HTTP status. A server beyond the loopback
// wants an access token on every API request: the page takes it once from
// its address (http://host:8080/?token=TOKEN), keeps it for the tab's
// session and takes it out of the address bar, so it is not bookmarked or
// shown over a shoulder.

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const TOKEN_KEY = "zanvik-token";

function takeToken() {
  const url = new URL(location.href);
  const given = url.searchParams.get("token");
  if (given) {
    sessionStorage.setItem(TOKEN_KEY, given);
    url.searchParams.delete("token");
    history.replaceState(null, "", url.pathname + url.search + url.hash);
  }
  return sessionStorage.getItem(TOKEN_KEY) || "";
}

const token = takeToken();

// An API address for what cannot send a header (EventSource, a download link).
export function apiUrl(path, params = {}) {
  const query = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value !== undefined && value !== null && value !== "") query.set(key, String(value));
  }
  if (token) query.set("token", token);
  return query.size ? `${path}?${query}` : path;
}

export async function getJSON(path, params = {}) {
  const query = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value !== undefined && value !== null && value !== "") query.set(key, String(value));
  }
  const url = query.size ? `${path}?${query}` : path;
  const headers = { Accept: "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  let response;
  try {
    response = await fetch(url, { headers });
  } catch {
    throw new ApiError(0, "the server cannot be reached");
  }
  const body = await response.json().catch(() => null);
  if (!response.ok) {
    if (response.status === 401) {
      throw new ApiError(401, "this dashboard needs its access token: open it as /?token=TOKEN");
    }
    const message = body && typeof body.error === "string" ? body.error : response.statusText;
    throw new ApiError(response.status, message);
  }
  return body;
}
