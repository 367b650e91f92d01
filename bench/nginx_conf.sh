# Shared by the benchmarks that run nginx (nginx_faces.sh, fastcgi_cpu_split.sh),
# sourced: nginx_conf RUN HTTP writes RUN/nginx.conf, one worker in the
# foreground with every file it keeps under RUN, and HTTP (upstreams and a
# server) inside its http block. As root the worker stays root, so that it
# reaches the sockets the caller made.
nginx_conf() {
  local user=""
  [ "$(id -u)" = 0 ] && user="user root root;"
  cat > "$1/nginx.conf" <<CONF
$user
worker_processes 1;
daemon off;
pid $1/nginx.pid;
error_log $1/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $1/body;
  fastcgi_temp_path $1/fastcgi;
  proxy_temp_path $1/proxy;
  uwsgi_temp_path $1/uwsgi;
  scgi_temp_path $1/scgi;
$2
}
CONF
}
